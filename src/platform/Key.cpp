/*
 * Maps keys to names and back through one table indexed by the key's value, and turns a keyboard's
 * names into printable ASCII.
 */
#include "platform/Key.h"

#include <algorithm>
#include <array>

namespace sw {
namespace {

// In Key's order. Replays hold these names: one changed here no longer reads a recorded run.
constexpr std::array<std::string_view, kKeyCount> kNames = {
    "Left",
    "Right",
    "Up",
    "Down",
    "A",
    "B",
    "C",
    "D",
    "E",
    "F",
    "G",
    "H",
    "I",
    "J",
    "P",
    "S",
    "W",
    "Left Shift",
    "Right Shift",
    "Escape",
    "Return",
    "Keypad Enter",
    "Space",
    "Tab",
    "AC Back",
    "PadA",
    "PadB",
    "PadX",
    "PadY",
    "PadBack",
    "PadGuide",
    "PadStart",
    "PadLeftStick",
    "PadRightStick",
    "PadLeftShoulder",
    "PadRightShoulder",
    "PadUp",
    "PadDown",
    "PadLeft",
    "PadRight",
};

}  // namespace

std::string_view KeyName(Key key) {
  const auto i = static_cast<std::size_t>(key);
  // Other's value equals kKeyCount, one past the table, so it gets the empty name.
  return i < kKeyCount ? kNames[i] : std::string_view();
}

Key KeyNamed(std::string_view name) {
  const auto it = std::find(kNames.begin(), kNames.end(), name);
  return it == kNames.end() ? Key::Other : static_cast<Key>(it - kNames.begin());
}

bool IsPadKey(Key key) {
  return key >= Key::PadA && key <= Key::PadRight;
}

bool IsPlainKeyName(std::string_view name) {
  // Bytes from 0x80 up fail whether char is signed or not: they compare as negative or as above
  // '~'.
  return !name.empty() && name.size() <= kKeyNameMax &&
         std::all_of(name.begin(), name.end(), [](char c) { return c >= ' ' && c <= '~'; });
}

// "Ö" is the bytes C3 96 in UTF-8 and becomes "Key-C396"; an empty name becomes "Key-". Only the
// first 32 bytes are spelt out, so longer names that share them end up the same.
std::string PlainKeyName(std::string_view name) {
  if (IsPlainKeyName(name)) return std::string(name);
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string plain = "Key-";
  for (const char c : name.substr(0, kKeyNameMax)) {
    const auto byte = static_cast<unsigned char>(c);
    plain += kHex[byte >> 4];
    plain += kHex[byte & 15];
  }
  return plain;
}

}  // namespace sw

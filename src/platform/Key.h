#pragma once

// The keys and pad buttons the game reads, and the one table of their names.
//
// Inside the game a key is a Key: a misspelt one does not compile. Names exist only where a key
// comes in or goes out: a backend's (SDL's key names, "Left Shift"; a pad button arrives as
// "PadA"), a script's and a replay's. Each reads and writes them through KeyName and KeyNamed.
// A key the game does not read is Key::Other; a KeyList keeps the name it came with, so a
// replay records every key as the keyboard named it.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace sw {

enum class Key : std::uint8_t {
  Left,
  Right,
  Up,
  Down,
  // Letters: WASD fly, P pauses, A to J save store pictures.
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  P,
  S,
  W,
  LeftShift,
  RightShift,
  Escape,
  Return,
  KeypadEnter,
  Space,
  Tab,
  AcBack,  // a phone's back, and the browser's
  // A pad's buttons, in PadButton's order.
  PadA,
  PadB,
  PadX,
  PadY,
  PadBack,
  PadGuide,
  PadStart,
  PadLeftStick,
  PadRightStick,
  PadLeftShoulder,
  PadRightShoulder,
  PadUp,
  PadDown,
  PadLeft,
  PadRight,
  Other,  // any key the game does not read
};
inline constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Other);  // Other aside

// The name a key comes and goes by, spelt as SDL spells it ("Left Shift", "AC Back") or "Pad"
// and the button ("PadStart"); empty for Other, whose names are the keyboard's.
std::string_view KeyName(Key key);
// The key of that name, exactly as KeyName spells it; Other for any other name.
Key KeyNamed(std::string_view name);
bool IsPadKey(Key key);

// A few keys that do one thing: whichever of them is down does it.
class KeySet {
 public:
  constexpr KeySet(std::initializer_list<Key> keys) {
    for (const Key key : keys) bits_ |= Bit(key);
  }
  constexpr bool Has(Key key) const { return (bits_ & Bit(key)) != 0; }

 private:
  static constexpr std::uint64_t Bit(Key key) {
    return std::uint64_t{1} << static_cast<unsigned>(key);
  }
  static_assert(static_cast<std::size_t>(Key::Other) < 64, "a set holds a bit per key");
  std::uint64_t bits_ = 0;
};

// A key's name as the game and its replays keep it: SDL's where that is plain ASCII of at most
// kKeyNameMax characters, else "Key-" and its bytes in hex (SDL names a letter key by its letter in
// UTF-8, "Ö" on a German keyboard, and an unknown one ""), so every name can be written and read.
inline constexpr std::size_t kKeyNameMax = 32;
bool IsPlainKeyName(std::string_view name);
std::string PlainKeyName(std::string_view name);

}  // namespace sw

#pragma once

// The replay file's building blocks, shared by its writer and its reader: the event kinds, the
// limits that tell a run from damage, the integer and float codings, and the cursor that reads
// them back, checking each against the bytes left and the field's range.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace sw::replay::codec {

// The kinds of event, in the high four bits of an event's first byte.
enum Kind : std::uint8_t {
  kDown = 0,
  kMove = 1,
  kUp = 2,
  kKey = 3,
  kHeld = 4,
  kPads = 5,
  kPadAxes = 6,
  kPadAdded = 7,
  kPadRemoved = 8,
  kFocusLost = 9,
  kFocusGained = 10,
  kAdShown = 11,
  kAdGone = 12,
  kCheck = 13,
  // The commonest event: the pointer moves on in the frame after the last event. Its low four
  // bits hold the two axes' codes instead of a frame step.
  kStep = 14,
  kKinds = 15
};

// The header's flags.
enum Flag : std::uint8_t { kAdOpen = 1, kFocusShown = 2, kFocusBlocked = 4, kFlags = 7 };
constexpr std::uint8_t kFocusWays = 4;

// How a pointer coordinate is written, two bits per axis.
enum Code : std::uint8_t { kSame = 0, kRecent = 1, kWhole = 2, kNear = 3 };

constexpr std::size_t kRecentValues = 64;
constexpr std::size_t kMaxGameVersion = 64;
constexpr std::size_t kMaxDigest = 64;
constexpr std::size_t kMaxStoredKeys = 16;
constexpr std::size_t kMaxKeyName = 255;
constexpr std::size_t kMaxNames = 4096;
constexpr std::uint64_t kMaxHeld = 64;
constexpr std::uint64_t kMaxPads = 8;
// Far more than a player's hands give in 1/60 s; a file that claims more would only cost memory.
constexpr std::size_t kMaxEventsInFrame = 1024;
constexpr int kMaxSide = 16384;
constexpr float kMaxTimeScale = 8;
constexpr float kMaxCoordinate = 1e6f;  // as far as a script may reach
// A week of play: any more is damage, not a run.
constexpr std::uint64_t kMaxFrames = 60ull * 60 * 60 * 24 * 7;
constexpr float kWholeLimit = 16777216.0f;  // floats hold every whole number up to here

inline std::uint64_t ZigZag(std::int64_t v) {
  return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}
inline std::int64_t UnZigZag(std::uint64_t v) {
  return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
}

inline void PutVarint(std::string& out, std::uint64_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<char>((v & 0x7f) | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<char>(v));
}
inline void PutFixed(std::string& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
inline void PutString(std::string& out, std::string_view s) {
  PutVarint(out, s.size());
  out.append(s);
}
// Copied rather than bit_cast, which the web build's standard library lacks.
inline std::uint32_t Bits(float f) {
  std::uint32_t b = 0;
  std::memcpy(&b, &f, sizeof b);
  return b;
}
inline float FromBits(std::uint32_t b) {
  float f = 0;
  std::memcpy(&f, &b, sizeof f);
  return f;
}

// Floats in the order of their values, as unsigned integers: near values, near numbers.
inline std::uint32_t Ordered(float f) {
  const std::uint32_t b = Bits(f);
  return (b & 0x80000000u) ? ~b : b | 0x80000000u;
}
inline float FromOrdered(std::uint32_t o) {
  return FromBits((o & 0x80000000u) ? o & 0x7fffffffu : ~o);
}

inline bool IsWhole(float f) {
  return std::isfinite(f) && std::abs(f) <= kWholeLimit && std::floor(f) == f &&
         Bits(f) != Bits(-0.0f);
}

inline bool Printable(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

inline void MoveToFront(std::vector<float>& recent, float value) {
  const auto it =
      std::find_if(recent.begin(), recent.end(), [&](float v) { return Bits(v) == Bits(value); });
  if (it != recent.end()) recent.erase(it);
  recent.insert(recent.begin(), value);
  if (recent.size() > kRecentValues) recent.pop_back();
}

// A cursor over a file's bytes. The first fault it meets is the one reported, with its place.
struct Cursor {
  explicit Cursor(std::string_view b) : bytes(b) {}
  std::string_view bytes;
  std::size_t at = 0;
  std::string error;

  // How every read and every check fails, in one line: `if (bad) return s.Fail("why", at);`
  // keeps the first fault with its byte and hands the caller its false.
  bool Fail(const std::string& what, std::size_t where);
  // The same for a fault whose line names its place in its own words.
  bool Refuse(std::string line);
  bool Truncated();

  bool Byte(std::uint8_t& b) {
    if (at >= bytes.size()) return Truncated();
    b = static_cast<std::uint8_t>(bytes[at++]);
    return true;
  }
  bool Varint(std::uint64_t& v) {
    const std::size_t start = at;
    v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      std::uint8_t b = 0;
      if (!Byte(b)) return false;
      if (shift == 63 && b > 1) break;
      v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
      if (!(b & 0x80)) return true;
    }
    return Fail("a number too long", start);
  }
  bool Fixed(std::uint64_t& v, int count);
  // A whole number within [min, max], named `what` in the message.
  template <class T>
  bool Number(T& out, std::uint64_t min, std::uint64_t max, const char* what) {
    const std::size_t start = at;
    std::uint64_t v = 0;
    if (!Varint(v)) return false;
    if (v < min || v > max)
      return Fail(std::string(what) + " " + std::to_string(v) + " out of range (" +
                      std::to_string(min) + " to " + std::to_string(max) + ")",
                  start);
    out = static_cast<T>(v);
    return true;
  }
  bool Signed(std::int64_t& out, std::int64_t min, std::int64_t max, const char* what);
  bool String(std::string& out, std::size_t max, const char* what, bool mayBeEmpty = false);
  bool Float(float& out, float min, float max, const char* what);
};

}  // namespace sw::replay::codec

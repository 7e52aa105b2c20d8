#pragma once

// The replay file's building blocks, shared by its writer and its reader: the event kinds, the
// limits that tell a run from damage, and the integer and float codings.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "replay/Format.h"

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
  return std::isfinite(f) && std::abs(f) <= kWholeLimit && std::floor(f) == f && Bits(f) != Bits(-0.0f);
}

inline bool Printable(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

inline void MoveToFront(std::vector<float>& recent, float value) {
  const auto it = std::find_if(recent.begin(), recent.end(),
                               [&](float v) { return Bits(v) == Bits(value); });
  if (it != recent.end()) recent.erase(it);
  recent.insert(recent.begin(), value);
  if (recent.size() > kRecentValues) recent.pop_back();
}

}  // namespace sw::replay::codec

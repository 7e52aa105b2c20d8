#pragma once

// The hash of the engine: FNV-1a over 64 bits, for a run's state, a frame's draws and the keys of
// the renderer's tables.

#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace sw {

// Bytes go in one at a time: an integer's least significant first, a float by its bits, so a
// hash is the same on every machine (a replay keeps its state's). `AddWord` takes a whole word in
// one step instead, quicker where the hash stays in memory.
class Hasher {
 public:
  static constexpr std::uint64_t kBasis = 0xcbf29ce484222325ULL;
  static constexpr std::uint64_t kPrime = 0x100000001b3ULL;

  constexpr Hasher() = default;
  // Goes on from `start`, a hash made before, instead of FNV's basis.
  constexpr explicit Hasher(std::uint64_t start) : h_(start) {}

  constexpr Hasher& Add(std::string_view bytes) {
    for (const char c : bytes) Byte(static_cast<unsigned char>(c));
    return *this;
  }
  // All of its bytes, whatever its value: an int adds four, a bool one.
  template <typename T>
  requires std::is_integral_v<T> || std::is_enum_v<T>
  constexpr Hasher& Add(T v) {
    if constexpr (std::is_enum_v<T>) {
      return Add(static_cast<std::underlying_type_t<T>>(v));
    } else {
      const auto bits = static_cast<std::uint64_t>(v);
      for (std::size_t i = 0; i < sizeof(T); ++i) Byte(static_cast<unsigned char>(bits >> (8 * i)));
      return *this;
    }
  }
  // Copied rather than bit_cast, which the web build's standard library lacks.
  Hasher& Add(float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return Add(bits);
  }
  Hasher& Add(double d) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &d, sizeof bits);
    return Add(bits);
  }
  constexpr Hasher& AddWord(std::uint64_t word) {
    h_ = (h_ ^ word) * kPrime;
    return *this;
  }

  constexpr std::uint64_t Value() const { return h_; }

 private:
  constexpr void Byte(unsigned char b) { h_ = (h_ ^ b) * kPrime; }

  std::uint64_t h_ = kBasis;
};

}  // namespace sw

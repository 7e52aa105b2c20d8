#pragma once

#include <cstdint>

namespace sw {

// The game's one seeded generator (PCG32). Its own algorithm rather than <random>'s
// distributions, whose results differ between standard libraries: a seed must replay the same
// game everywhere.
class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { Seed(seed); }
  void Seed(std::uint64_t seed);

  // An integer in [min, max); min when the range is empty.
  int Range(int min, int max);
  // A float in [min, max], both ends included.
  float Range(float min, float max);

  std::uint32_t NextU32();

  // The whole state: a run that is to be watched again starts its level from it.
  struct State {
    std::uint64_t state = 0;
    std::uint64_t inc = 0;
    bool operator==(const State&) const = default;
  };
  State Save() const { return {state_, inc_}; }
  void Restore(const State& s) {
    state_ = s.state;
    inc_ = s.inc;
  }

 private:
  std::uint64_t state_ = 0;
  std::uint64_t inc_ = 0;
};

}  // namespace sw

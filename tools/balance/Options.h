#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sw::balance {

struct Options {
  std::string game;  // empty: the game next to this tool
  int firstLevel = 1;
  int lastLevel = 30;
  int seeds = 20;
  std::uint64_t firstSeed = 1;
  int jobs = 0;  // 0: one per CPU
  int ship = 1;  // the ship flown, 1 (the first) to 5
  bool autoplay = true;
  std::string out;  // empty: standard output
  bool help = false;
};

struct ParsedOptions {
  Options options;
  std::string error;
};

ParsedOptions ParseOptions(const std::vector<std::string>& args);

extern const char* const kUsage;

}  // namespace sw::balance

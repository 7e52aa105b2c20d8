#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "balance/Balance.h"

namespace sw::balance {

struct Job {
  int level = 0;
  std::uint64_t seed = 0;
};

struct RunnerSettings {
  std::string game;
  int ship = 1;
  bool autoplay = true;
  int parallel = 1;
  std::chrono::seconds wallLimit{600};
  std::filesystem::path scratch;  // each run gets a fresh folder inside
  bool progress = false;          // a counter on stderr
};

// Runs every job, at most `parallel` at once; the results come back in the jobs' order.
std::vector<RunResult> RunAll(const RunnerSettings& settings, const std::vector<Job>& jobs);

}  // namespace sw::balance

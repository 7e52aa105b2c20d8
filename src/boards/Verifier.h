#pragma once

// Starting the game as a child: no shell, an empty environment but PATH, stdin from /dev/null,
// limits on its CPU time and memory, a process group of its own that is killed at the deadline,
// and killed with the process that started it.

#include <atomic>
#include <string>
#include <vector>

namespace sw::boards {

struct ChildLimits {
  double wallSeconds = 30;
  int cpuSeconds = 30;      // 0: none
  int memoryMiB = 1024;     // 0: none
  std::size_t maxOutput = 1u << 20;  // stdout past this is read and dropped
};

struct ChildResult {
  bool started = false;
  bool timedOut = false;
  bool stopped = false;  // killed because `stop` was set
  int exitCode = -1;     // -1 when it ended by a signal
  int signal = 0;
  std::string out;
  double seconds = 0;  // wall clock
  std::string error;   // why it did not start
};

// Runs argv (argv[0] a path) to its end, or until the deadline or `stop` (then its group is
// killed).
ChildResult RunChild(const std::vector<std::string>& argv, const ChildLimits& limits,
                     const std::atomic<bool>* stop = nullptr);

}  // namespace sw::boards

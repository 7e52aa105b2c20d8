#pragma once

#include <atomic>

#include "boards/Options.h"

namespace sw::boards {

// Verifies queued runs until `stop` is set (or, with --once, after one); the exit status.
int RunWorker(const Options& options, const std::atomic<bool>& stop);

}  // namespace sw::boards

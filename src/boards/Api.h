#pragma once

#include <atomic>

#include "boards/Options.h"

namespace sw::boards {

// Serves the HTTP API until SIGTERM or SIGINT; the exit status.
int RunApi(const Options& options);

}  // namespace sw::boards

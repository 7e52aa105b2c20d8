#pragma once

#include <iosfwd>

#include "app/Options.h"

namespace sw {

// Runs the game as the options ask; returns the process exit code.
int RunGame(const Options& options, std::ostream& out);

}  // namespace sw

#pragma once

#include <iosfwd>
#include <string>

#include "app/Options.h"

namespace sw {

// What is wrong with the options given the game's content (levels, ships), in one line; empty
// when they can be played.
std::string CheckContent(const Options& options);

// Runs the game as the options ask; returns the process exit code.
int RunGame(const Options& options, std::ostream& out);

}  // namespace sw

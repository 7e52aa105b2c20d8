#pragma once

#include <iosfwd>
#include <string>

#include "app/Options.h"

namespace sw {

class World;

// What is wrong with the options given the game's content (levels, ships), in one line; empty
// when they can be played.
std::string CheckContent(const Options& options);

// Straight into "Play" from the start scene: the manager starts and reads the stored settings,
// its splash is skipped (as --level does).
void StartLevel(World& world, int level, int ship);

// Runs the game as the options ask; returns the process exit code.
int RunGame(const Options& options, std::ostream& out);

}  // namespace sw

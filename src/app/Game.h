#pragma once

#include <iosfwd>
#include <string>

#include "app/Options.h"

namespace sw {

class World;

// The exit code of a run whose level cannot be played: the level plan bars it, or the menus
// refused the start a script asked for and no level started after the script's last line.
inline constexpr int kRefusedExit = 3;

// What is wrong with the options given the game's content (levels, ships), in one line; empty
// when they are well formed. A level asked for that exists may still not be playable:
std::string CheckContent(const Options& options);
// Why `level` (1 to rules::kLevels) cannot be played, empty when it can: the first level of the
// plan that cannot be loaded bars the way to it and to every later one.
std::string WhyUnplayable(int level);

// Straight into "Play" from the start scene: the manager starts and reads the stored settings,
// its splash is skipped (as --level does).
void StartLevel(World& world, int level, int ship);

// Runs the game as the options ask; returns the process exit code.
int RunGame(const Options& options, std::ostream& out);

}  // namespace sw

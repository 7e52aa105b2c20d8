/*
 * Settles each run in a fixed order: a parse error, then help, version or digests, then the
 * content and level checks, and last the game, whose result is the exit code.
 */
#include <iostream>
#include <string>
#include <vector>

#include "app/BuildDigest.h"
#include "app/Game.h"
#include "app/Options.h"
#include "flow/Rules.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const sw::ParsedOptions parsed = sw::ParseOptions(args);
  if (!parsed.error.empty()) {
    std::cerr << "starwake: " << parsed.error << '\n';
    return 2;
  }
  const sw::Options& options = parsed.options;
  if (options.help) {
    std::cout << sw::UsageText();
    return 0;
  }
  if (options.version) {
    std::cout << "starwake " << STARWAKE_VERSION << '\n';
    return 0;
  }
  if (options.digests) {
    // Levels and ships both count from 1, and all ships of level 1 print before any of level 2.
    for (int level = 1; level <= sw::rules::kLevels; ++level)
      for (int ship = 1; ship <= sw::rules::kShips; ++ship)
        std::cout << level << ' ' << ship << ' ' << sw::BuildDigest(level, ship) << '\n';
    return 0;
  }
  // Placed after the printing options, so those still answer when this check finds a problem; it
  // shares exit code 2 with a parse error.
  if (const std::string problem = sw::CheckContent(options); !problem.empty()) {
    std::cerr << "starwake: " << problem << '\n';
    return 2;
  }
  // Well asked for, but the game's own files bar it: not a wrong argument.
  if (options.level)
    if (const std::string why = sw::WhyUnplayable(*options.level); !why.empty()) {
      std::cerr << "starwake: --level " << *options.level << " cannot be played: " << why << '\n';
      return sw::kRefusedExit;
    }
  return sw::RunGame(options, std::cout);
}

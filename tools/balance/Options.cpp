/*
 * Turns the command line into an Options value or a message about the argument that was wrong.
 * ParseOptions walks the arguments once, passes numbers to Whole and level ranges to Levels, and
 * stops at the first fault. The options may be half filled by then, so a caller must look at the
 * error before using them.
 */
#include "balance/Options.h"

#include <charconv>
#include <limits>

namespace sw::balance {
namespace {

// Far past the game's levels; it keeps the loop over them from running away.
constexpr int kMostLevels = 1000;
// The game's ships; the tool links none of the game, so it keeps its own count.
constexpr int kShips = 5;

// Takes the text only if from_chars consumes all of it: "20" passes, while "20x", " 20", "+20" and
// "" do not. A number too large for T fails through ec. On "20x" out is already 20 when false
// comes back, so out means nothing after a failure.
template <typename T>
bool Whole(std::string_view text, T& out) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return !text.empty() && ec == std::errc() && ptr == end;
}

// "3-7" gives 3 and 7, and "5" gives 5 for both ends. "-5" fails on the empty part before the
// dash, "3-7-9" on the second dash left in "7-9", and "7-3" on the order check.
bool Levels(std::string_view text, int& first, int& last) {
  const auto dash = text.find('-');
  if (dash == std::string_view::npos) {
    if (!Whole(text, first)) return false;
    last = first;
  } else if (!Whole(text.substr(0, dash), first) || !Whole(text.substr(dash + 1), last)) {
    return false;
  }
  return first >= 1 && first <= last && last <= kMostLevels;
}

}  // namespace

const char* const kUsage =
    R"(usage: starwake-balance [options]
Plays every level headless with the built-in pilot over many seeds and writes a Markdown table.
  --game PATH       the game binary (default: starwake next to this tool)
  --levels A-B      levels to play, or one level N (default 1-30)
  --seeds N         seeds per level (default 20)
  --ship S          the ship flown, 1-5 (default 1)
  --first-seed K    the first seed (default 1)
  --jobs J          games at once (default: one per CPU)
  --autoplay        the built-in pilot plays (default)
  --no-input        nobody plays: the ship should lose
  --out FILE        write the table there (default: standard output)
Exits 0 when every run gave a report, 1 when some did not, 2 on a wrong argument.
)";

// The seed check after the loop subtracts instead of adding, because unsigned addition would wrap
// around: with 20 seeds the largest first seed is the maximum minus 19.
ParsedOptions ParseOptions(const std::vector<std::string>& args) {
  ParsedOptions result;
  Options& o = result.options;
  auto fail = [&](std::string message) {
    result.error = std::move(message);
    return result;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string v;
    // A value never starts with "--": `--out --seeds` has lost its file.
    auto value = [&]() {
      if (i + 1 >= args.size() || args[i + 1].starts_with("--")) return false;
      // Moves i past the value, so the loop goes on with the next option.
      v = args[++i];
      return !v.empty();
    };
    if (arg == "--help" || arg == "-h") {
      // Parsing goes on after this, so a wrong argument later still sets the error.
      o.help = true;
    } else if (arg == "--autoplay" || arg == "--no-input") {
      o.autoplay = arg == "--autoplay";
    } else if (arg == "--game" || arg == "--out") {
      if (!value()) return fail(arg + " needs a path");
      (arg == "--game" ? o.game : o.out) = v;
    } else if (arg == "--levels") {
      if (!value() || !Levels(v, o.firstLevel, o.lastLevel))
        return fail("--levels needs A-B with 1 <= A <= B <= " + std::to_string(kMostLevels) +
                    ", or one level N");
    } else if (arg == "--seeds" || arg == "--jobs") {
      int n = 0;
      if (!value() || !Whole(v, n) || n < 1) return fail(arg + " needs a whole number from 1");
      (arg == "--seeds" ? o.seeds : o.jobs) = n;
    } else if (arg == "--ship") {
      if (!value() || !Whole(v, o.ship) || o.ship < 1 || o.ship > kShips)
        return fail("--ship needs a ship from 1 to " + std::to_string(kShips));
    } else if (arg == "--first-seed") {
      if (!value() || !Whole(v, o.firstSeed))
        return fail("--first-seed needs a whole number from 0");
    } else {
      return fail("unknown option '" + arg + "' (see --help)");
    }
  }
  // The last seed must still be a seed the game takes.
  if (o.firstSeed >
      std::numeric_limits<std::uint64_t>::max() - static_cast<std::uint64_t>(o.seeds - 1))
    return fail("--first-seed plus --seeds runs past the largest seed");
  return result;
}

}  // namespace sw::balance

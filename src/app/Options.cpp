/*
 * Turns the argument list into an Options value, or into one line of error text at the first
 * argument that is wrong. A single pass from left to right matches each argument, takes the next
 * one as its value where one is needed, and converts numbers and sizes through the small parsers.
 * The rules that span several options come after that pass, so the order on the command line does
 * not matter to them. Paths are stored as written and not opened, and whether a level or ship
 * exists is left to the content check.
 */
#include "app/Options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "flow/Rules.h"
#include "platform/Chars.h"
#include "platform/Escape.h"

namespace sw {
namespace {

enum class Number { Ok, Wrong, TooBig };

// TooBig is a well-formed number past what T holds, so it can be told apart from a typo.
template <class T>
Number ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = FromChars(text.data(), end, out);
  // The end check comes before the range check, so 12x is Wrong, and so is a huge number with a
  // stray letter after it, rather than TooBig.
  if (ptr != end || text.empty()) return Number::Wrong;
  if (ec == std::errc::result_out_of_range) return Number::TooBig;
  return ec == std::errc() ? Number::Ok : Number::Wrong;
}

bool ParseSize(const std::string& text, int& w, int& h) {
  // Splits at the first x: 10x20x30 leaves 20x30 for the height, which is no number. On failure w
  // and h may already be overwritten, so the caller has to give up.
  const auto x = text.find('x');
  if (x == std::string::npos) return false;
  if (ParseNumber(text.substr(0, x), w) != Number::Ok ||
      ParseNumber(text.substr(x + 1), h) != Number::Ok)
    return false;
  constexpr int kMaxSide = 16384;
  return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide;
}

}  // namespace

const char* UsageText() {
  // Static because the level and ship ranges are joined in at run time: the pointer returned stays
  // valid between calls, and the caller does not own it.
  static const std::string text = R"(usage: starwake [options]

  --headless             no window and no sound; frames run as fast as they can
  --level N --ship S     go straight to level N (1 to )" +
                                  std::to_string(rules::kLevels) + ") with ship S (1 to " +
                                  std::to_string(rules::kShips) + R"()
  --autoplay             the built-in pilot plays, dragging like a finger
  --seed K               random seed (same seed and input, same game)
  --frames F             stop after F logic frames
  --seconds T            stop after T seconds of game time at normal speed
  --script FILE          timed input: taps, drags, keys, focus and a pad (at most 1 MiB)
  --data-dir DIR         where settings are stored
  --size WxH             screen size in pixels (headless default 1080x2400)
  --screenshot FILE      save the last frame as PNG
  --audio-out FILE.wav   headless: write the mix the game makes, on the game's clock
  --record FILE          write the level run of this launch as a replay to FILE
  --replay FILE          watch a replay (in a window: Escape pauses, Tab 1x/2x/4x)
  --verify FILE          replay it headless as fast as it goes: exit 0 when it plays as
                         recorded, 1 at the first difference, 2 when it cannot be played
  --report json          print one JSON line at exit
  --ads fill|fail|off    how the simulated ad network answers (default fill)
  --boards URL|off       the boards server ranked runs go to (default: boards.json's)
  --store-shots          keys I, J and A to H save store pictures into the data folder
  --verbose              diagnostics on stderr too (also STARWAKE_VERBOSE=1)
  --digests              print the build digest of every level and ship, one per line
  --help, --version

A value may not start with "--"; write ./--name for a file of that name.
)";
  return text.c_str();
}

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
  ParsedOptions result;
  Options& o = result.options;
  // Returns a copy of the result with the message set. Options read before the mistake are still
  // in it, so error has to be looked at first.
  auto fail = [&](std::string message) {
    result.error = std::move(message);
    return result;
  };

  std::vector<std::string> given;  // the options named, for the ones that exclude others
  for (std::size_t i = 0; i < args.size(); ++i) {
    // Bound before value() moves i, so arg still names the option in messages and in the given
    // list afterwards.
    const std::string& arg = args[i];
    // A value never starts with "--": `--data-dir --headless` has lost its folder, and taking
    // the next option as one would make a folder of that name.
    auto value = [&](std::string& out) {
      // One dash is let through, so --level -5 reaches the number parser. On failure i stays where
      // it is.
      if (i + 1 >= args.size() || args[i + 1].starts_with("--")) return false;
      // Steps i onto the value, so the loop does not read it again as an option.
      out = args[++i];
      return true;
    };
    std::string v;
    if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--verbose") {
      o.verbose = true;
    } else if (arg == "--autoplay") {
      o.autoplay = true;
    } else if (arg == "--store-shots") {
      o.storeShots = true;
    } else if (arg == "--help" || arg == "-h") {
      // Only sets a flag and parsing goes on, so --help followed by an unknown option still ends
      // in an error.
      o.help = true;
    } else if (arg == "--version") {
      o.version = true;
    } else if (arg == "--digests") {
      o.digests = true;
    } else if (arg == "--level" || arg == "--ship") {
      int n = 0;
      if (!value(v)) return fail(arg + " needs a whole number");
      const Number parsed = ParseNumber(v, n);
      if (parsed == Number::Wrong) return fail(arg + " needs a whole number");
      // Past int is past every level and ship too; the content check names the range.
      if (parsed == Number::TooBig)
        n = v.starts_with('-') ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
      (arg == "--level" ? o.level : o.ship) = n;
      (arg == "--level" ? o.levelText : o.shipText) = v;
    } else if (arg == "--seed" || arg == "--frames") {
      std::uint64_t n = 0;
      // A number too big is refused here, not clamped as for --level: a clamped seed would play
      // another game than the one asked for.
      const Number parsed = value(v) ? ParseNumber(v, n) : Number::Wrong;
      if (parsed == Number::Wrong) return fail(arg + " needs a non-negative whole number");
      if (parsed == Number::TooBig)
        return fail(arg + " " + EscapeText(v) + ": " + (arg == "--seed" ? "seeds" : "frames") +
                    " 0 to " + std::to_string(std::numeric_limits<std::uint64_t>::max()) +
                    " can be given");
      (arg == "--seed" ? o.seed : o.frames) = n;
    } else if (arg == "--seconds") {
      double t = 0;
      // NaN is not below 0, so the sign test alone would let it in; isfinite stops it and
      // infinity. Zero is accepted.
      if (!value(v) || ParseNumber(v, t) != Number::Ok || !std::isfinite(t) || t < 0)
        return fail("--seconds needs a non-negative number of seconds");
      o.seconds = t;
    } else if (arg == "--script" || arg == "--data-dir" || arg == "--screenshot" ||
               arg == "--audio-out" || arg == "--record" || arg == "--replay" ||
               arg == "--verify") {
      // An empty argument passes value(), so it is refused here. A new path option needs its own
      // arm in the chain below, or its path lands in verify.
      if (!value(v) || v.empty()) return fail(arg + " needs a path");
      (arg == "--script"       ? o.script
       : arg == "--data-dir"   ? o.dataDir
       : arg == "--screenshot" ? o.screenshot
       : arg == "--audio-out"  ? o.audioOut
       : arg == "--record"     ? o.record
       : arg == "--replay"     ? o.replay
                               : o.verify) = v;
    } else if (arg == "--size") {
      if (!value(v) || !ParseSize(v, o.width, o.height))
        return fail("--size needs WIDTHxHEIGHT in pixels, for example 1080x2400");
      // Tells a typed 1080x2400 from the same default.
      o.sizeGiven = true;
    } else if (arg == "--ads") {
      if (!value(v) || (v != "fill" && v != "fail" && v != "off"))
        return fail("--ads takes fill, fail or off");
      o.ads = v;
    } else if (arg == "--boards") {
      if (!value(v) || (v != "off" && !v.starts_with("http://") && !v.starts_with("https://")))
        return fail("--boards takes an http:// or https:// address, or off");
      o.boards = v;
    } else if (arg == "--report") {
      if (!value(v) || v != "json") return fail("--report takes one format: json");
      o.reportJson = true;
    } else {
      // Stray words without dashes end here too, as there are no positional arguments.
      return fail("unknown option '" + EscapeText(arg) + "' (see --help)");
    }
    // Reached only once the option has parsed. A repeated option is no error: its last value wins.
    given.push_back(arg);
  }
  // A replay brings its own level, ship, seed, input and ads; --verify plays it whole.
  if (o.replay || o.verify) {
    const std::string mode = o.verify ? "--verify" : "--replay";
    std::vector<std::string> against = {"--level",  "--ship",   "--seed",  "--autoplay",
                                        "--script", "--record", "--ads"};
    // Put first so that this clash is reported ahead of the others.
    if (o.replay && o.verify) against.insert(against.begin(), "--replay");
    // A watched replay may still be cut short with these two.
    if (o.verify) against.insert(against.end(), {"--frames", "--seconds"});
    // The clash named is the first in this list, not the first typed: --replay f --seed 1 --level
    // 2 complains about --level.
    for (const std::string& other : against)
      if (std::find(given.begin(), given.end(), other) != given.end())
        return fail(mode + " cannot be combined with " + other);
  }
  if (o.verify) o.headless = true;
  return result;
}

}  // namespace sw

#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sw {

// The command line, parsed.
struct Options {
  bool headless = false;
  bool verbose = false;  // diagnostics on stderr too
  std::optional<int> level;  // a number too big for int is kept as the nearest int
  std::optional<int> ship;
  std::string levelText, shipText;  // as written, for messages
  bool autoplay = false;
  std::optional<std::uint64_t> seed;
  std::optional<std::uint64_t> frames;
  std::optional<double> seconds;
  std::optional<std::filesystem::path> script;
  std::optional<std::filesystem::path> dataDir;
  int width = 1080;
  int height = 2400;
  bool sizeGiven = false;
  std::optional<std::filesystem::path> screenshot;
  std::optional<std::filesystem::path> audioOut;  // headless: the mix as WAV
  std::optional<std::filesystem::path> record;  // the launch's level run, written there
  std::optional<std::filesystem::path> replay;  // a replay to watch
  std::optional<std::filesystem::path> verify;  // a replay to check, headless
  bool reportJson = false;
  bool storeShots = false;   // keys save store pictures into the data folder
  // A boards server for this launch (http:// or https://); "off" for none. Unset: the data
  // folder's boards.json says.
  std::optional<std::string> boards;
  std::string ads = "fill";  // fill, fail or off: how the simulated ad network answers
  bool help = false;
  bool version = false;
  bool digests = false;  // print each level and ship's build digest
};

struct ParsedOptions {
  Options options;
  std::string error;  // one line naming the wrong argument; empty when all is well
};

ParsedOptions ParseOptions(const std::vector<std::string>& args);
const char* UsageText();

}  // namespace sw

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
  std::optional<int> level;
  std::optional<int> ship;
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
  bool reportJson = false;
  bool help = false;
  bool version = false;
};

struct ParsedOptions {
  Options options;
  std::string error;  // one line naming the wrong argument; empty when all is well
};

ParsedOptions ParseOptions(const std::vector<std::string>& args);
// Options that are understood but need parts of the game not built yet: one line, or empty.
std::string UnavailableOption(const Options& options);
const char* UsageText();

}  // namespace sw

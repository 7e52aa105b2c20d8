#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sw {

struct AssetSearch {
  std::optional<std::filesystem::path> dir;    // the first that holds the game's data
  std::vector<std::filesystem::path> searched;  // every place looked at, in order
};

// The folder holding the game's data (sprites, level plan), looked for in this order:
// $STARWAKE_ASSETS; the installed data folder relative to the executable (so a moved prefix
// still works); the source tree of the build that made the binary.
AssetSearch SearchAssetDir();
std::optional<std::filesystem::path> FindAssetDir();
// One line for a search that found nothing, naming the places searched.
std::string MissingAssetsMessage(const AssetSearch& search);

}  // namespace sw

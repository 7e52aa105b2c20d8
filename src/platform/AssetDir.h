#pragma once

#include <filesystem>
#include <optional>

namespace sw {

// The folder holding the game's data (sprites, level plan): $STARWAKE_ASSETS, else assets/
// beside the executable or up to three folders above it (the build tree).
std::optional<std::filesystem::path> FindAssetDir();

}  // namespace sw

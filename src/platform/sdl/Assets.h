#pragma once

#include <filesystem>
#include <optional>

namespace sw::sdl {

// The folder holding the SVG sprites: $STARWAKE_ASSETS, else assets/ beside the executable or
// up to three folders above it (the build tree).
std::optional<std::filesystem::path> FindAssetDir();

// A sans-serif TrueType font installed on the system, bold when there is one.
std::optional<std::filesystem::path> FindFont();

// The package that brings the font the game looks for first.
inline constexpr const char* kFontPackage = "fonts-dejavu-core";

}  // namespace sw::sdl

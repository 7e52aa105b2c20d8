#pragma once

#include <filesystem>
#include <optional>

namespace sw::sdl {

// A sans-serif TrueType font installed on the system, bold when there is one.
std::optional<std::filesystem::path> FindFont();

// The package that brings the font the game looks for first.
inline constexpr const char* kFontPackage = "fonts-dejavu-core";

}  // namespace sw::sdl

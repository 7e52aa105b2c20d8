/*
 * Tries a list of candidate folders and takes the first that has both ship1.svg and a levels
 * folder. Places after a hit are still recorded but not tested. The result carries the list, which
 * MissingAssetsMessage prints when no place fits.
 */
#include "platform/AssetDir.h"

#include <cstdlib>
#include <system_error>

namespace sw {
namespace fs = std::filesystem;

#ifndef STARWAKE_INSTALLED_DATA
#define STARWAKE_INSTALLED_DATA "../share/starwake"
#endif

namespace {

// The error codes keep an unreadable path from throwing; it counts as not holding the data.
bool HoldsAssets(const fs::path& dir) {
  std::error_code ec;
  return fs::exists(dir / "ship1.svg", ec) && fs::is_directory(dir / "levels", ec);
}

}  // namespace

AssetSearch SearchAssetDir() {
  AssetSearch search;
  auto consider = [&](const fs::path& dir) {
    search.searched.push_back(dir);
    if (!search.dir && HoldsAssets(dir)) search.dir = dir;
  };
  if (const char* env = std::getenv("STARWAKE_ASSETS"); env && *env) consider(env);
  std::error_code ec;
  // With the default folder, a binary in /usr/bin gives /usr/bin/../share/starwake, normalised to
  // /usr/share/starwake. Where the link can't be read, this place is skipped.
  if (const fs::path exe = fs::read_symlink("/proc/self/exe", ec); !ec)
    consider((exe.parent_path() / STARWAKE_INSTALLED_DATA).lexically_normal());
#ifdef __EMSCRIPTEN__
  consider("/assets");  // where the web build packs them
#elif defined(STARWAKE_SOURCE_ASSETS)
  consider(STARWAKE_SOURCE_ASSETS);
#endif
  return search;
}

std::optional<fs::path> FindAssetDir() { return SearchAssetDir().dir; }

std::string MissingAssetsMessage(const AssetSearch& search) {
  std::string places;
  for (const fs::path& p : search.searched) {
    if (!places.empty()) places += ", ";
    places += "'" + p.string() + "'";
  }
  return "cannot find the game's data folder (looked in " + places +
         "); set STARWAKE_ASSETS to it";
}

}  // namespace sw

/*
 * Parses the whole soundtrack on the first call and keeps each piece's length by name, so later
 * calls are only a map lookup.
 */
#include "audio/SongLengths.h"

#include <map>
#include <optional>
#include <string>

#include "audio/Song.h"
#include "audio/Themes.h"
#include "platform/AssetDir.h"

namespace sw::audio {

double ShippedSongSeconds(std::string_view name) {
  // The transparent less lets find take the string_view without building a string.
  static const std::map<std::string, double, std::less<>> lengths = [] {
    std::map<std::string, double, std::less<>> found;
    const std::optional<std::filesystem::path> assets = FindAssetDir();
    // This empty map is kept too: the folder is not looked for again.
    if (!assets) return found;
    for (const std::string_view piece : kSoundtrack) {
      const std::string file = SongFileName(piece);
      std::string error;
      // A piece that fails to load is left out and its message dropped, so it reads as 0 below.
      if (const std::optional<Song> song = LoadSong(*assets / file, file, error))
        found.emplace(piece, SongSeconds(*song));
    }
    return found;
  }();
  const auto it = lengths.find(name);
  return it == lengths.end() ? 0 : it->second;
}

}  // namespace sw::audio

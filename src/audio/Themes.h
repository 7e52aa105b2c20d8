#pragma once

// The soundtrack's pieces by name: each is a song in assets/music, played under the clip
// "music-<name>".

#include <array>
#include <string>
#include <string_view>

namespace sw::audio {

struct Theme {
  const char* name;
};

// What a level file's "music" may name; a level that names none plays its decade's.
inline constexpr Theme kLevelThemes[] = {{"level1"}, {"level2"}, {"level3"}};
inline constexpr std::string_view kMenuTheme = "menu";
// Takes over when a boss comes into view; a boss may bring its own (content/Bosses.h).
inline constexpr std::string_view kBossTheme = "boss";
inline constexpr std::string_view kWinCue = "win";
inline constexpr std::string_view kLoseCue = "lose";
// The quiet loop under a result panel once its cue has sounded: short, soft, well under the rest.
inline constexpr std::string_view kRestTheme = "rest";

// Every piece of the soundtrack, each in "<name>.song" of the music folder. Themes loop for as
// long as their screen lasts; the cues are heard once.
inline constexpr std::array<std::string_view, 11> kSoundtrack = {
    "menu", "level1", "level2", "level3", "boss", "win", "lose",
    "boss-broadside", "boss-castellan", "boss-usurper", "rest"};

// "music/menu.song": the path under the asset folder, and the name messages give the file.
inline std::string SongFileName(std::string_view song) {
  return "music/" + std::string(song) + ".song";
}

inline std::string ThemeClip(std::string_view theme) { return "music-" + std::string(theme); }

// Levels 1-10 play the first theme, 11-20 the second, 21-30 the third: three acts that build.
inline std::string_view DecadeTheme(int level) {
  const int decade = level < 11 ? 0 : level < 21 ? 1 : 2;
  return kLevelThemes[decade].name;
}

// Each level of an act starts its theme at its own section, the act's first level from the top
// and each after it one section on, so ten levels never open alike.
inline int ThemeSection(int level) { return level < 1 ? 0 : (level - 1) % 10; }

}  // namespace sw::audio

#pragma once

// Which piece of the soundtrack plays where: the song files under the asset folder's "music".

#include <array>
#include <string>
#include <string_view>

namespace sw::audio {

// Themes loop for as long as their screen lasts; the cues are heard once.
inline constexpr std::string_view kMenuTheme = "menu";
inline constexpr std::string_view kBossTheme = "boss";
inline constexpr std::string_view kWinCue = "win";
inline constexpr std::string_view kLoseCue = "lose";
inline constexpr std::array<std::string_view, 7> kSongNames = {
    "menu", "level1", "level2", "level3", "boss", "win", "lose"};

// The theme of a level: one for each act of ten levels, building with them.
inline std::string_view LevelTheme(int level) {
  return level <= 10 ? "level1" : level <= 20 ? "level2" : "level3";
}

// "music/menu.song": the path under the asset folder, and the name messages give the file.
inline std::string SongFileName(std::string_view song) {
  return "music/" + std::string(song) + ".song";
}

}  // namespace sw::audio

#pragma once

#include <cstddef>

// The rules of the game that more than one room relies on: how many levels and ships there are,
// where the play field ends and which menu button the manager keeps in which slot. They sit
// beside the vocabulary, low enough for every room to see, so that each is written once.
namespace sw::rules {

inline constexpr int kLevels = 30;
inline constexpr int kShips = 5;
// Gems for a won level: the first win of the highest unlocked level, and any other win.
inline constexpr int kFirstWinGems = 25;
inline constexpr int kReplayGems = 5;

// The slow game's time scale in a running level: slow enough to read a crowded screen, quick
// enough that the music and the formations' sway still feel like the game.
inline constexpr float kSlowPace = 0.75f;
// How long a continued ship takes no damage, blinking, in game seconds: time to find a gap.
inline constexpr float kSafeSeconds = 2;

// The play field in world units, y up. Shots live inside the x edges and between the shot
// lines; enemies fire only once they are down to the firing height.
namespace field {
inline constexpr float kLeft = -5.5f;
inline constexpr float kRight = 5.5f;
inline constexpr float kTop = 8;              // where enemies come into view
inline constexpr float kBottomEdge = -11.5f;  // enemies are gone at or below it
inline constexpr float kFiringHeight = 7.5f;
inline constexpr float kShotTop = 7.5f;     // a straight shot leaves at or above it
inline constexpr float kAimedShotTop = 12;  // an aimed shot may climb past the top before leaving
inline constexpr float kShotBottom = -11;   // every shot leaves at or below it
inline constexpr float kItemEntry = 11.5f;  // bonus items enter here and fall
}  // namespace field

// The manager's `Items`: the main menu's buttons and the open sub-menu, which a sub-menu hides and
// brings back. In play the first slot holds the pause button, which the pause panel hides.
namespace slot {
inline constexpr std::size_t Sound = 0;
inline constexpr std::size_t Pause = 0;
inline constexpr std::size_t Exit = 1;
inline constexpr std::size_t SelectPlayer = 2;
inline constexpr std::size_t Levels = 3;
inline constexpr std::size_t Panel = 4;
inline constexpr std::size_t Play = 5;
inline constexpr std::size_t kCount = 6;
}  // namespace slot

}  // namespace sw::rules

#pragma once

// The rules of the game that more than one room relies on: how many levels and ships there are
// and where the play field ends. They sit beside the vocabulary, low enough for every room to
// see, so that each is written once.
namespace sw::rules {

inline constexpr int kLevels = 30;
inline constexpr int kShips = 5;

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

}  // namespace sw::rules

#pragma once

// The rules of the game that more than one room relies on: how many levels and ships there are.
// They sit beside the vocabulary, low enough for every room to see, so that each is written once.
namespace sw::rules {

inline constexpr int kLevels = 30;
inline constexpr int kShips = 5;

}  // namespace sw::rules

#pragma once

// The stored keys of a player's progress beyond the manager's own (Gem, Lock, Player and the
// ship flags): best scores, stars and records. Each rides on the same atomic save as the win
// that changes it and merges between two copies by its rule (see RegisterProgressKeys).

#include <string>

namespace sw::progress {

// Per level, 1 to 30: the best score of a won level, and its stars (0 to 3). Both merge as the
// larger.
inline std::string BestKey(int level) { return "Best" + std::to_string(level); }
inline std::string StarsKey(int level) { return "Stars" + std::to_string(level); }

// Records, counted up by every copy and merged as the sum.
inline constexpr const char* kWinsKey = "Wins";        // levels won, replays included
inline constexpr const char* kBossesKey = "Bosses";    // bosses destroyed
inline constexpr const char* kKillsKey = "Kills";      // enemies destroyed
inline constexpr const char* kSecondsKey = "Seconds";  // whole seconds of levels played

// The finale has opened once (0 or 1): the menu shows it by itself only the first time after
// the last level is won. A flag once set, merged as the larger.
inline constexpr const char* kFinaleSeenKey = "FinaleSeen";

inline constexpr int kMaxStars = 3;

}  // namespace sw::progress

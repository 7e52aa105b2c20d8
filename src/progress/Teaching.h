#pragma once

// The stored keys of what the game has taught a player: how to fly (shown on the first flight
// until the first drag) and the bonus items that have named themselves on coming into view.
// Each is a flag, 0 or 1, that is only ever set, so it merges between two copies as the larger.

#include <array>
#include <string>
#include <string_view>

#include "platform/Settings.h"

namespace sw::progress {

inline constexpr std::string_view kTaughtKey = "Taught";  // the player has dragged once

// One per bonus item: it has named itself to this player.
inline constexpr std::string_view kSeenGunKey = "SeenGun";
inline constexpr std::string_view kSeenLifeKey = "SeenLife";
inline constexpr std::string_view kSeenStarKey = "SeenStar";
inline constexpr std::string_view kSeenRocketKey = "SeenRocket";

inline constexpr std::array<std::string_view, 5> kTeachingKeys = {
    kTaughtKey, kSeenGunKey, kSeenLifeKey, kSeenStarKey, kSeenRocketKey};

// Their ranges and merge rule; the ranges must be given before the settings are opened, so a
// damaged value is dropped as it is read and its default (not yet taught) applies.
inline void RegisterTeachingKeys(Settings& settings) {
  for (std::string_view key : kTeachingKeys) {
    settings.Limit(std::string(key), 0, 1);
    settings.Rule(std::string(key), Settings::Merge::Largest);
  }
}

// Whether the flag is set. Anything but 1 reads as not set, also where the ranges were not
// given.
inline bool IsSet(const Settings& settings, std::string_view key) {
  return settings.GetInt(key, 0) == 1;
}

}  // namespace sw::progress

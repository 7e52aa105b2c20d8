#pragma once

#include <string>

#include "ads/AdNetwork.h"

namespace sw {

// The ad units the game asks the network for.
struct AdUnits {
  std::string banner;
  std::string interstitial;
  std::string rewarded;
};

// The banner and interstitial units belong to the game's own publisher account; rewarded video
// uses the network's sample unit.
inline AdUnits DefaultAdUnits() {
  return {
      .banner = "sim-app-pub-5830172946018357/2716403958",
      .interstitial = "sim-app-pub-5830172946018357/9041826573",
      .rewarded = std::string(ads::kSampleRewardedVideoUnit),
  };
}

}  // namespace sw

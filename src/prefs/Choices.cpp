#include "prefs/Choices.h"

#include <algorithm>

namespace sw::prefs {

float Volume(const Settings& settings, const Choice& c, float asMade) {
  // At the top of the range it is the level as made, to the bit.
  const int tenths = Get(settings, c);
  return tenths >= c.max ? asMade : asMade * static_cast<float>(std::max(tenths, 0)) / c.max;
}

float FingerLift(const Settings& settings) {
  const int gap = std::clamp(Get(settings, kFingerGap), kFingerGap.min, kFingerGap.max);
  return kFingerLifts[static_cast<std::size_t>(gap)];
}

bool Calm(const Settings& settings) {
  return IsOn(settings, kCalmFlashes);
}

float FlashAlpha(const Settings& settings, float full) {
  return Calm(settings) ? std::min(full, kCalmFlashAlpha) : full;
}

}  // namespace sw::prefs

/*
 * Sets the limits and merge rules of the progress keys and writes what a level's end changes. Both
 * setup functions walk the same keys, per level and through kRecords, so a new record belongs in
 * that list. SaveWin only raises values, while SaveRecords adds to running counts.
 */
#include "progress/Store.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "flow/Rules.h"
#include "platform/Settings.h"
#include "progress/Keys.h"
#include "progress/Stars.h"

namespace sw::progress {
namespace {

constexpr int kMaxInt = std::numeric_limits<std::int32_t>::max();
constexpr const char* kRecords[] = {kWinsKey, kBossesKey, kKillsKey, kSecondsKey};

void Add(Settings& settings, const char* key, std::int64_t more) {
  if (more <= 0) return;
  // Summed in 64 bits and capped at kMaxInt, so a full count stays put instead of wrapping to a
  // negative.
  const std::int64_t sum = settings.GetInt(key, 0) + more;
  settings.SetInt(key, static_cast<int>(sum > kMaxInt ? kMaxInt : sum));
}

}  // namespace

void LimitProgressKeys(Settings& settings) {
  for (int level = 1; level <= rules::kLevels; ++level) {
    settings.Limit(BestKey(level), 0, kMaxInt);
    settings.Limit(StarsKey(level), 0, kMaxStars);
  }
  for (const char* key : kRecords) settings.Limit(key, 0, kMaxInt);
  settings.Limit(kFinaleSeenKey, 0, 1);
}

void RegisterProgressKeys(Settings& settings) {
  for (int level = 1; level <= rules::kLevels; ++level) {
    settings.Rule(BestKey(level), Settings::Merge::Largest);
    settings.Rule(StarsKey(level), Settings::Merge::Largest);
  }
  for (const char* key : kRecords) settings.Rule(key, Settings::Merge::Count);
  settings.Rule(kFinaleSeenKey, Settings::Merge::Largest);
}

WinWrite SaveWin(Settings& settings, int level, int score, int stars) {
  WinWrite w;
  const int best = settings.GetInt(BestKey(level), 0);
  // Equalling the best is not a new best: 500 against 500 writes nothing.
  w.newBest = score > best;
  w.best = w.newBest ? score : best;
  if (w.newBest) settings.SetInt(BestKey(level), score);
  // Judged apart from the score, so a win with a lower score can still raise the stars.
  if (stars > settings.GetInt(StarsKey(level), 0)) settings.SetInt(StarsKey(level), stars);
  return w;
}

void SaveRecords(Settings& settings, const LevelCounts& counts, bool won) {
  // A lost level passes 0, which Add skips, yet its kills and seconds still count.
  Add(settings, kWinsKey, won ? 1 : 0);
  Add(settings, kBossesKey, counts.bosses);
  Add(settings, kKillsKey, counts.destroyed);
  Add(settings, kSecondsKey, std::llround(counts.seconds));
}

}  // namespace sw::progress

/*
 * Derives a level's counts from what the world holds, so no enemy or boss has to report its own
 * end. Begin takes baselines: enemies ever seen, those already gone, the ship's life and the game
 * time. While the level is open, the sequence started in Start measures against them at each look.
 * Close ends the counting, then works out the stars and saves.
 */
#include "progress/Tally.h"

#include <algorithm>
#include <optional>

#include "bosses/Boss1.h"
#include "bosses/Boss2.h"
#include "bosses/Boss3.h"
#include "flow/Manage.h"
#include "flow/Rules.h"
#include "flow/Vocabulary.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "progress/Store.h"

namespace sw::progress {

void Tally::Start() {
  RegisterProgressKeys(GetWorld().GetSettings());
  StartSequence(Watch());
}

void Tally::Begin(int waves) {
  World& world = GetWorld();
  // Fetched here and not in Start, so Begin does not depend on Start having run.
  if (!manage) manage = Object().GetRef<Manage>();
  open_ = true;
  scene_ = world.ActiveScene();
  counts_ = {};
  counts_.waves = waves;
  counts_.wave = waves > 0 ? 1 : 0;
  everAtBegin_ = world.CountEverTagged(vocab::tag::Enemy);
  goneAtBegin_ = everAtBegin_ - world.FindAllWithTag(vocab::tag::Enemy).size();
  escaped_ = 0;
  life_ = manage ? manage->Life : 0;
  beganAt_ = world.GameSeconds();
  deadBosses_.clear();
}

void Tally::ReachWave(int wave) {
  if (open_) counts_.wave = std::clamp(wave, counts_.wave, std::max(counts_.waves, wave));
}

LevelCounts Tally::Stop() {
  open_ = false;
  return counts_;
}

// Runs on between levels, where Look returns at once because open_ is false. The wait must stay
// inside the loop, or it would never yield.
Sequence Tally::Watch() {
  for (;;) {
    co_await Wait(0);
    Look();
  }
}

void Tally::Look() {
  if (!open_) return;
  World& world = GetWorld();
  static const Tag enemy = Tag::Of(vocab::tag::Enemy);
  std::size_t present = 0;
  world.ForEachWithTag(enemy, [&](GameObject& o) {
    ++present;
    if (o.Removing() && o.transform.Position().y <= rules::field::kBottomEdge) ++escaped_;
    std::optional<float> left;
    if (const Boss1* b = boss1_.Get(o)) left = b->LifeLeft();
    else if (const Boss2* b2 = boss2_.Get(o)) left = b2->LifeLeft();
    else if (const Boss3* b3 = boss3_.Get(o)) left = b3->LifeLeft();
    // A boss at zero life would count again at each look while it is still present.
    if (left && *left <= 0 && std::find(deadBosses_.begin(), deadBosses_.end(), o.Serial()) ==
                                  deadBosses_.end())
      deadBosses_.push_back(o.Serial());
  });
  const std::size_t ever = world.CountEverTagged(vocab::tag::Enemy);
  // With 12 ever and 2 present at the start, goneAtBegin_ is 10. At 20 ever and 3 present, 7 have
  // gone and 8 came; if 2 escaped, 5 were destroyed. An enemy marked for removal still counts as
  // present, so escaped_ can run ahead of gone; the inner min keeps the unsigned difference from
  // wrapping.
  const std::size_t gone = ever - present - goneAtBegin_;
  counts_.came = static_cast<int>(ever - everAtBegin_);
  // Whatever went and did not get away was destroyed.
  counts_.destroyed = static_cast<int>(std::min(gone - std::min(gone, escaped_), ever - everAtBegin_));
  counts_.bosses = static_cast<int>(deadBosses_.size());
  if (manage) {
    // Only drops add up, while a gain just moves the baseline: 100, 70, 90, 80 loses 30 + 10 = 40.
    if (manage->Life < life_) counts_.lifeLost += life_ - manage->Life;
    life_ = manage->Life;
  }
  counts_.seconds = world.GameSeconds() - beganAt_;
}

LevelResult Tally::Close(Settings& settings, int level, std::int32_t score, bool won,
                         const LevelAssists& assists) {
  LevelResult result;
  result.counts = Stop();
  result.assists = assists;
  result.won = won;
  if (won) {
    // A continued win still counts, pays its gems and may be the best score, but the stars
    // measure a level flown through on one ship.
    result.stars = assists.continued ? 0 : StarsFor(true, result.counts);
    const WinWrite win = SaveWin(settings, level, score, result.stars);
    result.newBest = win.newBest;
    result.best = win.best;
  }
  SaveRecords(settings, result.counts, won);
  return result;
}

}  // namespace sw::progress

/*
 * Makes templates that fill a Managelevel from a level's design when they are run. Its four wave
 * lists run in parallel, so one index means the same wave in each. LevelDirectors and
 * PlayableLevels read the same shipped plan and so agree on which levels loaded.
 */
#include "content/Levels.h"

#include "content/Bonuses.h"
#include "content/Enemies.h"
#include "content/Formations.h"
#include "flow/Managelevel.h"
#include "flow/Rules.h"
#include "platform/GameObject.h"
#include "platform/World.h"

namespace sw::content {
namespace {

// None gives an empty template, which the director still stores: skipping it would shift the later
// waves of that list.
Template StreamEnemy(StreamKind kind, Tuning tuning) {
  switch (kind) {
    case StreamKind::Wanderer:
      return SideStreamEnemy(tuning);
    case StreamKind::Seeker:
      return SeekerEnemy(tuning);
    case StreamKind::Pathfinder:
      return PathEnemy(tuning);
    case StreamKind::Swinger:
      return TopStreamEnemy(tuning);
    case StreamKind::Diver:
      return DiverEnemy(tuning);
    case StreamKind::None:
      break;
  }
  return {};
}

}  // namespace

Template MakeDirector(const LevelDesign& design) {
  // The design is captured by value, so the template may outlive the one passed in.
  return Template([design](World& w) {
    ObjectRef o = w.Create("Director");
    Managelevel& m = o->Add<Managelevel>();
    for (const WavePlan& wave : design.waves) {
      m.Enemybox.push_back(MakeFormation(wave.formation, wave.tuning, wave.boss));
      // The director's right-hand list spawns at the left edge, and the other way round.
      m.Rightenemies.push_back(StreamEnemy(wave.fromLeft, wave.tuning));
      m.Leftenemies.push_back(StreamEnemy(wave.fromRight, wave.tuning));
      m.Upenemies.push_back(StreamEnemy(wave.fromTop, wave.tuning));
    }
    // The empty entry after the last wave ends the level.
    m.Enemybox.emplace_back();
    m.Rightenemies.emplace_back();
    m.Leftenemies.emplace_back();
    m.Upenemies.emplace_back();
    m.Bonus = BonusItems();
    m.chance = design.bonusChance;
    m.AutoBonus = design.timedBonus > 0;
    m.AutoBonusTimer = design.timedBonus;
    return o;
  });
}

std::array<Template, rules::kLevels + 1> LevelDirectors() {
  std::array<Template, rules::kLevels + 1> directors;
  const LevelPlan& plan = ShippedLevelPlan();
  for (std::size_t level = 1; level < directors.size(); ++level)
    if (plan.levels[level]) directors[level] = MakeDirector(*plan.levels[level]);
  return directors;
}

int PlayableLevels() {
  const LevelPlan& plan = ShippedLevelPlan();
  int playable = 0;
  // Stops at the first gap: with level 5 unusable the answer is 4, even if 6 loaded. The bound is
  // tested first, which keeps the index within the array when all levels are there.
  while (playable < rules::kLevels && plan.levels[static_cast<std::size_t>(playable + 1)])
    ++playable;
  return playable;
}

}  // namespace sw::content

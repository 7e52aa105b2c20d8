/*
 * Runs a level from parallel template arrays that share the index `Level`. Start sends the first
 * formation and arms each stream that has an entry there. Nextenemybox does the same for the
 * following index, and an empty formation entry ends the level. Update meanwhile advances the
 * armed streams and the optional timed bonus.
 */
#include "flow/Managelevel.h"

#include "flow/Entry.h"
#include "flow/Manage.h"
#include "flow/Rules.h"
#include "platform/Random.h"
#include "platform/World.h"

namespace sw {
namespace {

constexpr Vec3 kFormationSpawn{0, 11, 0};
constexpr Vec3 kLeftEdgeSpawn{-6, -2, 0};
constexpr Vec3 kRightEdgeSpawn{6, -2, 0};
constexpr Vec3 kTopSpawn{0, 11, 0};
constexpr float kStreamInterval = 0.5f;
constexpr std::int32_t kStreamLength = 8;

}  // namespace

const Template& At(const std::vector<Template>& list, std::int64_t index) {
  // Static, so the reference returned for an index out of range stays valid after the call.
  static const Template kEmpty;
  const Template* entry = Entry(list, index);
  return entry ? *entry : kEmpty;
}

void Managelevel::SpawnBonus() {
  Random& random = GetWorld().GetRandom();
  const int i = random.Range(0, 4);
  const float x = random.Range(-4.0f, 4.0f);
  GetWorld().Spawn(At(Bonus, i), {x, rules::field::kItemEntry, 0});
}

void Managelevel::RollBonus() {
  bonusRoll = GetWorld().GetRandom().Range(0, 101);
  if (bonusRoll <= chance) SpawnBonus();
}

std::int32_t Managelevel::Waves() const {
  std::int32_t waves = 0;
  for (const Template& formation : Enemybox) waves += formation ? 1 : 0;
  return waves;
}

void Managelevel::Start() {
  manage = FindManage(GetWorld());
  if (manage) manage->BeginLevel(Waves());
  RollBonus();
  GetWorld().Spawn(At(Enemybox, Level), kFormationSpawn);
  if (At(Rightenemies, Level)) rightActive = true;
  if (At(Leftenemies, Level)) leftActive = true;
  if (At(Upenemies, Level)) topActive = true;
}

void Managelevel::Nextenemybox() {
  Level = SaturatingAdd(Level, 1);
  const Template& next = At(Enemybox, Level);
  if (next) {
    GetWorld().Spawn(next, kFormationSpawn);
    RollBonus();
    // `Level` is an index while the manager counts waves from 1: index 3 is reported as wave 4.
    if (manage) manage->ReachWave(SaturatingAdd(Level, 1));
  }
  if (At(Rightenemies, Level)) rightActive = true;
  if (At(Upenemies, Level)) topActive = true;
  if (At(Leftenemies, Level)) leftActive = true;
  if (!next) {
    manage->Endgame();
    GetWorld().Remove(Self());
  }
}

void Managelevel::RunStream(bool& active, float& timer, std::int32_t& count,
                            const std::vector<Template>& enemies, Vec3 at) {
  if (!active) return;
  timer += DeltaTime();
  if (timer < kStreamInterval) return;
  // The entry is looked up at each spawn, so a stream still running when the wave changes goes on
  // with the new wave's entry.
  GetWorld().Spawn(At(enemies, Level), at);
  count += 1;
  // The eighth spawn makes the count 8, which is above 7: the stream stops, and its zeroed count
  // lets a later wave arm it again.
  if (count > kStreamLength - 1) {
    count = 0;
    active = false;
  }
  timer = 0;
}

void Managelevel::Update() {
  if (AutoBonus) {
    bonusClock += DeltaTime();
    if (bonusClock >= AutoBonusTimer) {
      bonusRoll = GetWorld().GetRandom().Range(0, 101);  // drawn but not tested
      SpawnBonus();
      bonusClock = 0;
    }
  }
  RunStream(rightActive, rightTimer, rightCount, Rightenemies, kLeftEdgeSpawn);
  RunStream(leftActive, leftTimer, leftCount, Leftenemies, kRightEdgeSpawn);
  RunStream(topActive, topTimer, topCount, Upenemies, kTopSpawn);
}

}  // namespace sw

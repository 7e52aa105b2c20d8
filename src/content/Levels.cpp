#include "content/Levels.h"

#include <algorithm>
#include <vector>

#include "content/Bonuses.h"
#include "content/Enemies.h"
#include "content/Formations.h"
#include "flow/Managelevel.h"
#include "platform/World.h"

namespace sw::content {
namespace {

// Path enemies only ever enter from a side: on the centre line they would keep their point.
enum class Stream { None, Sides, Top, Divers, Path };

struct Wave {
  Shape formation;
  Stream fromLeft = Stream::None;   // enters at the left edge
  Stream fromRight = Stream::None;  // enters at the right edge
  Stream fromTop = Stream::None;
};

struct LevelDef {
  std::vector<Wave> waves;
  int chance;  // per-wave bonus chance, 0 to 100
  bool autoBonus = false;
  float autoBonusTimer = 0;
};

Template StreamEnemy(Stream s) {
  switch (s) {
    case Stream::Sides:
      return SideStreamEnemy();
    case Stream::Top:
      return TopStreamEnemy();
    case Stream::Divers:
      return DiverEnemy();
    case Stream::Path:
      return PathEnemy();
    case Stream::None:
      break;
  }
  return {};
}

using S = Shape;
using St = Stream;

const LevelDef kLevels[] = {
    // Level 1: a short first taste.
    {.waves = {{S::Line}, {S::Vee}, {S::TwoRows}}, .chance = 35},
    // Level 2: streams from the sides, path enemies sweeping in from both, then from the top; a
    // bonus every 25 s.
    {.waves = {{S::Line},
               {S::Vee, St::Sides, St::Sides},
               {S::Wedge, St::Path, St::Path},
               {S::TwoRows, St::None, St::None, St::Top},
               {S::Bursters}},
     .chance = 30,
     .autoBonus = true,
     .autoBonusTimer = 25},
    // Level 3: lasers and all three streams at once.
    {.waves = {{S::Vee},
               {S::Lancers, St::Sides, St::None},
               {S::Bursters, St::None, St::Sides},
               {S::Wedge, St::Path, St::None, St::Divers},
               {S::TwoRows, St::Sides, St::Path, St::Top},
               {S::Fortress}},
     .chance = 30,
     .autoBonus = true,
     .autoBonusTimer = 20},
};

// Levels 4 to 30 grow from the same parts: more waves, more and denser streams, bonuses a little
// rarer. Picked by formula rather than by hand so that each level differs from its neighbours.
LevelDef Generated(int level) {
  constexpr Shape kShapes[] = {S::Line, S::Vee, S::TwoRows, S::Wedge, S::Bursters, S::Lancers, S::Fortress};
  constexpr Stream kSideStreams[] = {St::Sides, St::Path, St::Divers, St::Top};
  constexpr Stream kTopStreams[] = {St::Sides, St::Top, St::Divers};
  LevelDef def;
  const int waves = std::min(4 + level / 4, 10);
  for (int wave = 0; wave < waves; ++wave) {
    Wave w{kShapes[(level * 3 + wave * 2) % std::size(kShapes)]};
    const int pattern = (level + wave) % 4;
    // From level 10 on two streams run with most waves; later the top stream joins them.
    if (pattern != 0 || level >= 10) w.fromLeft = kSideStreams[(level + wave) % 4];
    if (pattern >= 2 || level >= 10) w.fromRight = kSideStreams[(level + wave + 1) % 4];
    if ((pattern == 3 && level >= 6) || level >= 20) w.fromTop = kTopStreams[(level + 2 * wave) % 3];
    def.waves.push_back(w);
  }
  // The last wave of every fifth level is the heaviest formation: the bosses first, in turn.
  if (level % 5 == 0) {
    constexpr Shape kBossWaves[] = {S::DreadnoughtGuard, S::WardenGuard, S::TyrantGuard};
    const int boss = level / 5 - 1;
    def.waves.back().formation = boss < 3 ? kBossWaves[boss] : S::Fortress;
  }
  def.chance = std::max(15, 32 - level / 2);
  def.autoBonus = true;
  def.autoBonusTimer = 18.0f + static_cast<float>(level % 3) * 2;
  return def;
}

Template MakeDirector(const LevelDef& def) {
  return Template([def](World& w) {
    ObjectRef o = w.Create("Director");
    Managelevel& m = o->Add<Managelevel>();
    for (const Wave& wave : def.waves) {
      m.Enemybox.push_back(MakeFormation(wave.formation));
      m.Rightenemies.push_back(StreamEnemy(wave.fromLeft));
      m.Leftenemies.push_back(StreamEnemy(wave.fromRight));
      m.Upenemies.push_back(StreamEnemy(wave.fromTop));
    }
    // The empty entry after the last wave ends the level.
    m.Enemybox.emplace_back();
    m.Rightenemies.emplace_back();
    m.Leftenemies.emplace_back();
    m.Upenemies.emplace_back();
    m.Bonus = BonusItems();
    m.chance = def.chance;
    m.AutoBonus = def.autoBonus;
    m.AutoBonusTimer = def.autoBonusTimer;
    return o;
  });
}

}  // namespace

std::array<Template, kLevelCount + 1> LevelDirectors() {
  std::array<Template, kLevelCount + 1> directors;
  for (std::size_t i = 0; i < std::size(kLevels); ++i) directors[i + 1] = MakeDirector(kLevels[i]);
  for (int level = static_cast<int>(std::size(kLevels)) + 1; level <= kLevelCount; ++level)
    directors[static_cast<std::size_t>(level)] = MakeDirector(Generated(level));
  return directors;
}

int PlayableLevels() { return kLevelCount; }

}  // namespace sw::content

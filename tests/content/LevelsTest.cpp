/*
 * Builds the shipped level directors in a test world and inspects what they would send out. A
 * director's Managelevel holds templates for the top and side streams and, in Enemybox, for the
 * waves; the tests build those templates in turn and look at the components and children that
 * result. Other checks read the level plan directly, for the variety of formations and for the
 * boss a level is meant to have. Directors, plan slots and wave lists are indexed by level number.
 * Enemybox ends with an empty entry, so the final wave is the last but one.
 */
#include "content/Levels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "audio/Themes.h"
#include "content/LevelPlan.h"
#include "flow/Rules.h"

#include "bosses/Boss1.h"
#include "bosses/Boss2.h"
#include "bosses/Boss3.h"
#include "enemies/MoveEnemy1.h"
#include "flow/Enemybox.h"
#include "flow/Managelevel.h"
#include "platform/GameObject.h"
#include "platform/Template.h"
#include "support/Harness.h"

namespace sw::test {
namespace {

// Tells a path enemy by building it and looking for a MoveEnemy1 component, since a template shows
// nothing until it is built. An empty template counts as no path enemy.
bool FollowsAPath(Harness& h, const Template& enemy) {
  if (!enemy) return false;
  ObjectRef o = h.Build([&](World& w) { return enemy.Build(w); });
  return o->Get<MoveEnemy1>() != nullptr;
}

// On the centre line a path enemy would sit on its waypoint, so only side streams carry one.
TEST(Levels, PathEnemiesEnterOnlyFromTheSides) {
  const auto directors = content::LevelDirectors();
  int fromSides = 0;
  for (int level = 1; level <= content::PlayableLevels(); ++level) {
    SCOPED_TRACE(level);
    Harness h;
    ObjectRef director = h.Build([&](World& w) { return directors[level].Build(w); });
    const Managelevel& m = *director->Get<Managelevel>();
    // A path enemy from the top is a failure at once, while those from the sides are only tallied.
    for (const Template& t : m.Upenemies) EXPECT_FALSE(FollowsAPath(h, t));
    for (const Template& t : m.Leftenemies) fromSides += FollowsAPath(h, t) ? 1 : 0;
    for (const Template& t : m.Rightenemies) fromSides += FollowsAPath(h, t) ? 1 : 0;
  }
  // Without this the test would also pass if no path enemy were found anywhere, and so prove
  // nothing.
  EXPECT_GT(fromSides, 0) << "some level sends path enemies";
}

// The shipped levels' formations, wave by wave, by level number.
std::vector<std::vector<content::Shape>> ShippedWaveLists() {
  const content::LevelPlan& plan = content::ShippedLevelPlan();
  // One slot more than there are levels, so that the index is the level number; slot 0 stays
  // empty.
  std::vector<std::vector<content::Shape>> lists(rules::kLevels + 1);
  for (int level = 1; level <= rules::kLevels; ++level) {
    const auto& design = plan.levels[static_cast<std::size_t>(level)];
    // A level that did not load leaves an empty list, which the variety test reports by its
    // number.
    if (!design) continue;
    for (const content::WavePlan& wave : design->waves) lists[level].push_back(wave.formation);
  }
  return lists;
}

// Variety a player feels: a level never replays another's waves, no formation fills an act, and
// the levels of an act do not all open alike.
TEST(Levels, WavesVaryWithinAndAcrossTheActs) {
  const auto lists = ShippedWaveLists();
  for (int a = 1; a <= rules::kLevels; ++a) {
    ASSERT_FALSE(lists[a].empty()) << "level " << a;
    // Starting at a + 1 compares each pair of levels once and never a level with itself.
    for (int b = a + 1; b <= rules::kLevels; ++b)
      EXPECT_NE(lists[a], lists[b]) << "levels " << a << " and " << b << " share their waves";
  }
  constexpr int kActLength = 10;
  for (int first = 1; first <= rules::kLevels; first += kActLength) {
    SCOPED_TRACE("act from level " + std::to_string(first));
    std::map<content::Shape, int> uses;
    std::set<content::Shape> openers;
    int waves = 0;
    for (int level = first; level < first + kActLength; ++level) {
      // front() needs a list with something in it; the fatal check in the first loop has already
      // made sure of that.
      openers.insert(lists[level].front());
      for (content::Shape s : lists[level]) ++uses[s];
      waves += static_cast<int>(lists[level].size());
    }
    // No formation may take more than a quarter of an act's waves: of 40 waves, 10 of one shape
    // pass (40 <= 40) and 11 fail (44 > 40).
    for (const auto& [shape, count] : uses)
      EXPECT_LE(4 * count, waves) << "formation " << static_cast<int>(shape) << " fills " << count
                                  << " of " << waves << " waves";
    EXPECT_GE(openers.size(), 3u) << "different opening formations";
  }
}

// The boss kind of each member of a formation, and how many members the formation counts.
struct Lineup {
  int bossKind = 0;  // 1 to 3, 0 for none
  int bosses = 0;
  int members = 0;
  // The number the formation states in its Enemybox component, to be held against members, the
  // children really found.
  int counted = 0;
};

Lineup LineupOf(Harness& h, const Template& formation) {
  Lineup l;
  ObjectRef f = h.Build([&](World& w) { return formation.Build(w); });
  l.counted = f->Get<Enemybox>()->numberofenemies;
  for (const ObjectRef& o : h.world.Objects()) {
    // The world also holds the director and the waves built earlier, so only direct children of
    // this formation are counted.
    if (!(o->transform.Parent() == f)) continue;
    ++l.members;
    const int kind = o->Get<Boss1>() ? 1 : o->Get<Boss2>() ? 2 : o->Get<Boss3>() ? 3 : 0;
    if (kind != 0) {
      // With more than one boss the last one found gives the kind; the caller checks separately
      // that there is at most one.
      l.bossKind = kind;
      ++l.bosses;
    }
  }
  return l;
}

TEST(Levels, EveryFifthLevelEndsWithABossInTurn) {
  const auto directors = content::LevelDirectors();
  for (int level = 1; level <= content::PlayableLevels(); ++level) {
    SCOPED_TRACE(level);
    Harness h;
    ObjectRef director = h.Build([&](World& w) { return directors[level].Build(w); });
    const std::vector<Template>& waves = director->Get<Managelevel>()->Enemybox;
    // Kinds come round every fifteen levels: level 5 gives (1 - 1) % 3 + 1 = 1, level 15 gives 3,
    // level 20 gives (4 - 1) % 3 + 1 = 1 again, and level 7 gives 0 for no boss.
    const int expectedBoss = level % 5 == 0 ? (level / 5 - 1) % 3 + 1 : 0;
    for (std::size_t i = 0; i < waves.size(); ++i) {
      if (!waves[i]) continue;
      const Lineup l = LineupOf(h, waves[i]);
      EXPECT_EQ(l.counted, l.members) << "wave " << i << ": the formation counts every member";
      // Adding to i instead of subtracting from size() keeps the unsigned arithmetic from wrapping
      // on a list shorter than two.
      const bool last = i + 2 == waves.size();  // the empty entry ends the list
      EXPECT_EQ(l.bossKind, last ? expectedBoss : 0) << "wave " << i;
      EXPECT_LE(l.bosses, 1);
    }
  }
}

// Each boss level's boss as built, by its kind and the name its life bar shows, and the theme
// it brings, which the soundtrack must hold.
TEST(Levels, EachBossLevelHasItsOwnBossOfItsKind) {
  struct Case {
    int level;
    int kind;  // 1 to 3, as in Lineup
    const char* name;
  };
  const Case cases[] = {{5, 1, "Dreadnought"}, {10, 2, "Warden"},    {15, 3, "Tyrant"},
                        {20, 1, "Broadside"},  {25, 2, "Castellan"}, {30, 3, "Usurper"}};
  const auto directors = content::LevelDirectors();
  std::set<std::string> themes;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Harness h;
    ObjectRef director = h.Build([&](World& w) { return directors[c.level].Build(w); });
    const std::vector<Template>& waves = director->Get<Managelevel>()->Enemybox;
    // Keeps size() - 2 below from wrapping round to a huge index.
    ASSERT_GE(waves.size(), 2u);
    ObjectRef f = h.Build([&](World& w) { return waves[waves.size() - 2].Build(w); });
    ObjectRef boss;
    for (const ObjectRef& o : h.world.Objects())
      if (o->transform.Parent() == f && (o->Get<Boss1>() || o->Get<Boss2>() || o->Get<Boss3>()))
        boss = o;
    ASSERT_TRUE(boss);
    EXPECT_EQ(boss->Name(), c.name);
    // Kind 3 can be taken by elimination, because the loop above picks only objects that carry one
    // of the three boss components.
    EXPECT_EQ(boss->Get<Boss1>() ? 1 : boss->Get<Boss2>() ? 2 : 3, c.kind);

    // The same boss as the plan states it, so that the name in the data and the name on the built
    // object cannot drift apart.
    const auto& design = content::ShippedLevelPlan().levels[static_cast<std::size_t>(c.level)];
    ASSERT_TRUE(design);
    const content::BossDesign* planned = content::LevelBoss(*design);
    ASSERT_NE(planned, nullptr);
    EXPECT_STREQ(planned->name, c.name);
    const std::string theme = planned->theme;
    EXPECT_NE(std::find(audio::kSoundtrack.begin(), audio::kSoundtrack.end(), theme),
              audio::kSoundtrack.end())
        << theme;
    themes.insert(theme);
  }
  // Levels 5, 10 and 15 bring one theme between them and levels 20, 25 and 30 one each, so 1 + 3 =
  // 4 distinct names.
  EXPECT_EQ(themes.size(), 4u) << "the three kinds share the boss theme; each later boss has its own";
}

}  // namespace
}  // namespace sw::test

// The level grid's stars and boss emblems, for stored progress of several kinds.
#include <map>
#include <string>

#include "menus/LevelMarks.h"
#include "menus/MenuFixture.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"
#include "progress/Keys.h"

namespace sw::test {
namespace {

class LevelGrid : public MenuTest {
 protected:
  // The grid as a player with `lock` and these stored stars sees it.
  void Open(int lock, const std::map<int, int>& stars) {
    for (const auto& [level, n] : stars) h.settings.SetInt(progress::StarsKey(level), n);
    M().Lock = lock;
    ReloadMenu();
    Tap(vocab::name::LevelsButton);
    ASSERT_TRUE(Shown("Levels panel"));
  }
  std::string Cell(int level, const std::string& part = "") {
    return "Level " + std::to_string(level) + (part.empty() ? "" : " " + part);
  }
  // How many of the cell's stars are lit, or -1 while its row of stars is hidden.
  int LitStars(int level) {
    if (!Shown(Cell(level, "stars"))) return -1;
    int lit = 0;
    for (int k = 1; k <= progress::kMaxStars; ++k) {
      const Ref<Image> star =
          h.world.FindComponent<Image>(Cell(level, "star " + std::to_string(k)));
      EXPECT_TRUE(star) << Cell(level) << " star " << k;
      if (!star) continue;
      if (star->sprite == LevelMarks::kStarLit) {
        ++lit;
      } else {
        EXPECT_EQ(star->sprite, LevelMarks::kStarUnlit);
      }
    }
    return lit;
  }
  // A locked cell shows its lock and nothing else of the marks.
  void ExpectLockedAsBefore(int level) {
    SCOPED_TRACE(Cell(level));
    EXPECT_TRUE(Shown(Cell(level, "lock")));
    for (const char* mark : {"won", "next", "stars", "boss"})
      EXPECT_FALSE(Shown(Cell(level, mark))) << mark;
  }
};

TEST_F(LevelGrid, WonLevelsShowTheirStoredStarsAndOpenBossLevelsTheirEmblem) {
  struct Case {
    int lock;
    std::map<int, int> stored;   // stars by level
    std::map<int, int> lit;      // expected lit stars of shown rows; others hidden
    std::map<int, bool> emblem;  // expected boss emblem
    std::vector<int> locked;     // cells that must look as they always did
  };
  const Case cases[] = {
      // A new player: nothing won, level 1 next, the first boss still locked.
      {1, {}, {}, {{1, false}, {5, false}}, {2, 5, 10, 30}},
      // Four levels won, one with no stored stars; level 5's boss is next.
      {5,
       {{1, 3}, {2, 0}, {3, 2}},
       {{1, 3}, {2, 0}, {3, 2}, {4, 0}},
       {{4, false}, {5, true}},
       {6, 10, 15}},
      // Past the first boss: its level won with one star; stars stored on a locked level stay
      // unseen.
      {7,
       {{5, 1}, {6, 3}, {9, 3}, {10, 2}},
       {{5, 1}, {6, 3}},
       {{5, true}, {6, false}, {10, false}},
       {8, 9, 10, 15}},
      // Everything won: every boss level marked; a stray negative count lights nothing.
      {31,
       {{10, 3}, {29, -2}, {30, 3}},
       {{1, 0}, {10, 3}, {29, 0}, {30, 3}},
       {{5, true},
        {10, true},
        {15, true},
        {20, true},
        {25, true},
        {30, true},
        {1, false},
        {29, false}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("Lock " + std::to_string(c.lock));
    Open(c.lock, c.stored);
    for (int level = 1; level <= rules::kLevels; ++level) {
      const auto lit = c.lit.find(level);
      if (lit != c.lit.end()) {
        EXPECT_EQ(LitStars(level), lit->second) << Cell(level);
      } else if (level >= c.lock) {
        EXPECT_EQ(LitStars(level), -1) << Cell(level) << " is not won";
      }
    }
    for (const auto& [level, shown] : c.emblem)
      EXPECT_EQ(Shown(Cell(level, "boss")), shown) << Cell(level);
    for (int level : c.locked) ExpectLockedAsBefore(level);
    EXPECT_EQ(Shown(Cell(c.lock, "next")), c.lock <= rules::kLevels)
        << "the next level is still invited";
    for (int level = 1; level <= rules::kLevels; ++level)
      h.settings.SetInt(progress::StarsKey(level), 0);
    Tap("Levels close");
  }
}

}  // namespace
}  // namespace sw::test

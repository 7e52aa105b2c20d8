/*
 * Covers the launch sequence that opens a level: it resets the manager's per-level state, shows
 * the chosen ship climbing, then replaces itself with the director for the level and the real
 * ship. Both are looked up afterwards by their shared names, so the copies must be renamed from
 * whatever their templates call them. A level with no director has to lead back to the menu with
 * neither of them created.
 */
#include "flow/Startgame.h"

#include <gtest/gtest.h>

#include "platform/GameObject.h"
#include "platform/Sprite.h"
#include "platform/Template.h"
#include "support/Level.h"

namespace sw::test {
namespace {

// The launch object with five ships and thirty directors that only name their number.
ObjectRef AddLaunch(World& w, Vec3 at) {
  ObjectRef o = w.Create("Startgame");
  o->transform.SetPosition(at);
  o->Add<SpriteRenderer>();
  Startgame& s = o->Add<Startgame>();
  s.Speed = 3;
  // Ships and levels are numbered from 1 and used directly as indices, so slot 0 stays unfilled.
  for (std::size_t i = 1; i <= rules::kShips; ++i) {
    const std::string n = std::to_string(i);
    s.Sprite[i] = "ship" + n;
    s.Players[i] = Template([n](World& ww) { return ww.Create("ship template " + n); });
    ObjectRef flame = w.Create("flame " + n);
    flame->transform.SetParent(o, false);
    // The flames start hidden, and the launch lights the one that belongs to the chosen ship. A
    // lookup by name passes over inactive objects, so finding a flame means it is lit.
    flame->SetActive(false);
    s.Fireparticle[i] = flame;
  }
  for (std::size_t i = 1; i <= rules::kLevels; ++i) {
    const std::string n = std::to_string(i);
    s.Managelevel[i] = Template([n](World& ww) { return ww.Create("director " + n); });
  }
  return o;
}

TEST(Startgame, ResetsTheLevelClimbsAndHandsOverTheChosenDirectorAndShip) {
  LevelHarness h;
  h.manage->Level = 12;
  h.manage->Player = 3;
  h.manage->End = true;
  h.manage->Moveup = true;  // the last level was won
  h.manage->Gun = 3;
  ObjectRef launch = h.Build([](World& w) { return AddLaunch(w, {1, -8, -5}); });
  h.Step();
  EXPECT_FALSE(h.manage->End);
  EXPECT_FALSE(h.manage->Moveup) << "the new ship would leave at once";
  EXPECT_EQ(h.manage->Gun, 1);
  EXPECT_EQ(launch->Get<SpriteRenderer>()->sprite, "ship3");
  EXPECT_TRUE(h.world.Find("flame 3"));
  EXPECT_FALSE(h.world.Find("flame 2"));
  EXPECT_EQ(h.Audio(vocab::name::Levelaudio).PlayCount(), 1);

  // Three units at three per second.
  h.Step(58);
  // 59 frames at 3/60 cover 2.95 of the 3 units from y = -8 to -5, so the handover is still to
  // come.
  EXPECT_TRUE(launch);
  EXPECT_FALSE(h.world.Find(vocab::name::Player));
  h.Step();
  h.Step();
  EXPECT_FALSE(launch);
  ObjectRef director = h.world.Find(vocab::name::Managelevel);
  ObjectRef ship = h.world.Find(vocab::name::Player);
  ASSERT_TRUE(director);
  ASSERT_TRUE(ship);
  EXPECT_EQ(h.CountNamed("director 12") + h.CountNamed("ship template 3"), 0) << "both renamed";
  // The director's height is 11.5 whatever the launch overshoots, while its x of 1 is taken from
  // the launch.
  EXPECT_NEAR(director->transform.Position().y, 11.5f, 1e-4);
  EXPECT_NEAR(director->transform.Position().x, 1, 1e-4);
  // The ship appears where the climb stopped, which can be one frame's move of 0.05 past the mark.
  EXPECT_NEAR(ship->transform.Position().y, -5, 0.06);
}

TEST(Startgame, SilentWithTheSoundOffAndHandsOverAtOnceWhenStartedHigh) {
  LevelHarness h;
  // A value of 1 means muted here.
  h.manage->Sound = 1;
  h.manage->Level = 1;
  h.manage->Player = 1;
  ObjectRef launch = h.Build([](World& w) { return AddLaunch(w, {0, -4, -5}); });
  // At y = -4 the launch is already above -5, so a single frame both starts it and hands over.
  h.Step();
  EXPECT_EQ(h.Audio(vocab::name::Levelaudio).PlayCount(), 0);
  EXPECT_FALSE(launch);
  EXPECT_TRUE(h.world.Find(vocab::name::Player));
  EXPECT_EQ(h.CountNamed(vocab::name::Managelevel), 1);
}

// A level without a director, or a number past the list, would run empty for ever.
TEST(Startgame, ALevelWithoutADirectorGoesBackToTheMenu) {
  // Level 7 has its entry emptied below, while 0 and 31 lie just outside the range from 1 to 30.
  for (const int level : {7, 0, 31}) {
    SCOPED_TRACE(level);
    LevelHarness h;
    // The marker shows that the menu scene was really built, not merely named as the active one.
    h.world.RegisterScene(std::string(vocab::scene::Menu),
                          [](World& w) { w.Create("menu marker"); });
    h.manage->Level = level;
    h.Build([](World& w) {
      ObjectRef launch = AddLaunch(w, {0, -4, -5});
      launch->Get<Startgame>()->Managelevel[7] = Template();
      return launch;
    });
    h.Step(3);
    EXPECT_EQ(h.world.ActiveScene(), vocab::scene::Menu);
    EXPECT_TRUE(h.world.Find("menu marker"));
    EXPECT_EQ(h.CountNamed(vocab::name::Player) + h.CountNamed(vocab::name::Managelevel), 0);
    EXPECT_TRUE(h.log.Contains("level " + std::to_string(level) + " has no plan")) << level;
  }
}

}  // namespace
}  // namespace sw::test

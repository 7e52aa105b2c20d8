/*
 * Checks the on-screen readouts against the manager's fields. The life bar shows life as a share
 * of 300 and, like the score text, is refreshed here by an explicit call after the field changes,
 * while the level caption picks up a new level on the next step.
 */
#include "flow/Barlife.h"

#include <gtest/gtest.h>

#include "platform/GameObject.h"
#include "platform/Ui.h"
#include "support/Level.h"

namespace sw::test {
namespace {

TEST(Barlife, ResetsLifeAndScoreAndShowsThem) {
  LevelHarness h;
  EXPECT_EQ(h.manage->Life, 300);
  EXPECT_EQ(h.manage->Score, 0);
  EXPECT_FLOAT_EQ(h.world.Find(vocab::name::Barlife)->Get<Slider>()->value, 1);
  EXPECT_EQ(h.world.Find("Score")->Get<Text>()->text, "SCORE : 0");

  struct Case {
    float life;
    float bar;
  };
  // The bar is life / 300 with no clamp at zero: 150 gives 0.5, and -20 gives about -0.067.
  for (const Case c : {Case{150, 0.5f}, Case{300, 1}, Case{-20, -20 / 300.0f}}) {
    h.manage->Life = c.life;
    h.Hud().Showbarlife();
    EXPECT_FLOAT_EQ(h.world.Find(vocab::name::Barlife)->Get<Slider>()->value, c.bar);
  }
  h.manage->Score = 120;
  h.Hud().ShowScore();
  EXPECT_EQ(h.world.Find("Score")->Get<Text>()->text, "SCORE : 120");
}

TEST(getLevelText, ShowsTheLevelEveryFrame) {
  LevelHarness h;
  ObjectRef label = h.Build([](World& w) {
    ObjectRef o = w.Create("Level caption");
    o->Add<Text>();
    o->Add<getLevelText>();
    return o;
  });
  h.manage->Level = 7;
  h.Step();
  EXPECT_EQ(label->Get<Text>()->text, "LEVEL 7");
  h.manage->Level = 12;
  h.Step();
  EXPECT_EQ(label->Get<Text>()->text, "LEVEL 12");
}

}  // namespace
}  // namespace sw::test

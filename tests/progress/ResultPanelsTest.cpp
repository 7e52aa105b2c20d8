// The result panels of the real game: the win's stars and NEW BEST, the lost level's wave.
#include <gtest/gtest.h>

#include <string>

#include "content/Scenes.h"
#include "flow/Manage.h"
#include "flow/Managelevel.h"
#include "flow/Vocabulary.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"
#include "progress/Keys.h"
#include "support/Harness.h"
#include "support/Piloted.h"
#include "support/RealGame.h"

namespace sw::test {
namespace {

class ResultPanels : public ::testing::Test {
 protected:
  ResultPanels() {
    OpenPastSplash(h);
  }

  Manage& M() { return *FindManage(h.world); }
  bool Shown(std::string_view name) { return static_cast<bool>(h.world.Find(name)); }
  std::string TextOf(std::string_view name) {
    const Ref<Text> t = h.world.FindComponent<Text>(name);
    return t ? t->text : "<none>";
  }
  void Play() {
    ASSERT_TRUE(TapButton(h, vocab::name::Playbutton));
  }
  // Level 1 played to its win panel by the built-in pilot.
  void WinLevelOne() {
    Play();
    ASSERT_TRUE(PilotUntil(h, 60 * 150, [&] { return Shown(vocab::name::Winmenu); }));
    h.Step();  // the panel starts and fills its lines
  }

  Harness h;
};

TEST_F(ResultPanels, AFirstWinShowsItsStarsAndANewBest) {
  WinLevelOne();
  const int stars = M().Result.stars;
  ASSERT_GE(stars, 1);
  const Ref<Image> picture = h.world.FindComponent<Image>("Stars line");
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->sprite, "ui-stars-" + std::to_string(stars));
  EXPECT_EQ(TextOf("New best"), "NEW BEST");
  EXPECT_EQ(h.settings.GetInt(progress::BestKey(1), 0), M().Score);
}

TEST_F(ResultPanels, AWinBelowTheStoredBestShowsNoNewBest) {
  h.settings.SetInt(progress::BestKey(1), 99999);
  WinLevelOne();
  EXPECT_TRUE(Shown("Stars line"));
  EXPECT_FALSE(Shown("New best"));
  EXPECT_TRUE(Shown("Score line")) << "the panel closed up over the hidden line";
  EXPECT_EQ(h.settings.GetInt(progress::BestKey(1), 0), 99999);
}

// Under the stars a line for each says what earns it, ticked for those this win earned; a
// continued win earns none and its first line says so.
TEST_F(ResultPanels, TheWinPanelSaysHowEachStarIsEarnedAndTicksTheEarnedOnes) {
  const std::string tick = "\u2713 ", dot = "\u00b7\u2002 ";
  struct Case {
    const char* name;
    int stars;
    bool continued;
    std::string lines[3];
  };
  const Case cases[] = {
      {"one star", 1, false,
       {tick + "LEVEL WON", dot + "FOUR IN FIVE DESTROYED", dot + "AT MOST 100 DAMAGE"}},
      {"two stars", 2, false,
       {tick + "LEVEL WON", tick + "FOUR IN FIVE DESTROYED", dot + "AT MOST 100 DAMAGE"}},
      {"three stars", 3, false,
       {tick + "LEVEL WON", tick + "FOUR IN FIVE DESTROYED", tick + "AT MOST 100 DAMAGE"}},
      {"continued", 0, true,
       {dot + "CONTINUED: NO STARS", dot + "FOUR IN FIVE DESTROYED", dot + "AT MOST 100 DAMAGE"}},
  };
  Play();
  h.Step(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    M().Result = LevelResult{};
    M().Result.won = true;
    M().Result.stars = c.stars;
    M().Result.assists.continued = c.continued;
    const ObjectRef panel = h.world.Spawn(M().Winmenu, {});
    h.Step();
    const Ref<Text> earned = h.world.FindComponent<Text>("Star line 1");
    for (int i = 0; i < 3; ++i) {
      const std::string name = "Star line " + std::to_string(i + 1);
      EXPECT_EQ(TextOf(name), c.lines[i]);
      const Ref<Text> line = h.world.FindComponent<Text>(name);
      ASSERT_TRUE(line && earned);
      // The earned lines share one colour, the others another.
      const bool likeTheFirst = c.stars == 0 || i < c.stars;
      EXPECT_EQ(line->color == earned->color, likeTheFirst) << name;
    }
    EXPECT_TRUE(Shown("Score line")) << "beside the panel's own rows";
    EXPECT_EQ(c.continued, Shown("Assists line"));
    h.world.Remove(panel);
    h.Step();
  }
}

TEST_F(ResultPanels, ALostLevelSaysTheWaveItReached) {
  Play();
  const Ref<Managelevel> director = [&] {
    for (int i = 0; i < 60 * 10; ++i, h.Step())
      if (auto d = h.world.FindComponent<Managelevel>(vocab::name::Managelevel)) return d;
    return Ref<Managelevel>();
  }();
  ASSERT_TRUE(director);
  // Into the second wave at least, so the line is not just the first.
  for (int i = 0; i < 60 * 60 && director->Level < 1; ++i) h.Step();
  ASSERT_GE(director->Level, 1);
  const int wave = director->Level + 1;
  const int waves = director->Waves();
  M().Losegame();
  h.StepSeconds(1.6);
  ASSERT_TRUE(Shown(vocab::name::Losemenu));
  EXPECT_EQ(TextOf("Wave line"),
            "WAVE " + std::to_string(wave) + " OF " + std::to_string(waves));
  EXPECT_EQ(waves, 6) << "level 1's plan";
}

}  // namespace
}  // namespace sw::test

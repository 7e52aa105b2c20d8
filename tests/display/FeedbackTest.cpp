/*
 * Checks what the player sees and hears when life drops, a boss blows up or a bonus is taken. The
 * fixture puts a ship, a Shake on the main camera and a LifeWarning on the life bar into one
 * level; the tests then change the manager's Life, a setting or an object, and step. No test
 * reports a hit to the shake or the warning: they answer the change during a step, so a check made
 * before stepping would still see the old state.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "display/Callout.h"
#include "display/LifeWarning.h"
#include "display/Shake.h"
#include "platform/Audio.h"
#include "platform/AudioCommand.h"
#include "platform/Camera.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Template.h"
#include "platform/Ui.h"
#include "prefs/Choices.h"
#include "support/Level.h"

namespace sw::test {
namespace {

float Size(Vec2 v) { return std::hypot(v.x, v.y); }

// A level with a ship on the manager, a shaking camera and the warning on the life bar.
class Feedback : public ::testing::Test {
 protected:
  void SetUp() override {
    h.Build([this](World& w) {
      ship = w.Create("Player");
      ship->SetTag(vocab::tag::Player);
      ship->Add<CircleCollider>(0.5f);
      w.MainCamera()->Object().Add<Shake>();
      ObjectRef hud = w.Find(vocab::name::Barlife);
      // The cue is an audio source on the same object; its clip name is what CuesPlayed looks for.
      hud->Add<LifeWarning>().cue = MakeRef(hud->Add<AudioSource>("life-low"));
      return ship;
    });
    // Handed over before the step, so that this frame already finds the ship in the manager.
    h.manage->Myplayer = ship;
    h.Step();
    // Plain pointers, good for as long as this level's camera and life bar exist.
    camera = h.world.MainCamera().Get();
    shake = camera->Object().Get<Shake>();
    warning = h.world.Find(vocab::name::Barlife)->Get<LifeWarning>();
  }

  // Counts the starts in the command list as the latest step left it. The table of falls relies on
  // this: a cue from an earlier step must not be counted again.
  int CuesPlayed() const {
    int n = 0;
    for (const AudioCommand& c : h.world.AudioCommands())
      n += c.kind == AudioCommand::Kind::Play && c.clip == "life-low";
    return n;
  }

  LevelHarness h;
  ObjectRef ship;
  Camera* camera = nullptr;
  Shake* shake = nullptr;
  LifeWarning* warning = nullptr;
};

// drawOffset moves what is drawn but not the mapping from screen to world, so the aim is compared
// exactly, without a tolerance.
TEST_F(Feedback, AHitShakesThePictureBrieflyButNeverTheFingersAim) {
  const Vec2 finger{540, 1500};
  const Vec2 aimBefore = camera->ScreenToWorld(finger);
  h.manage->Life -= 10;
  h.Step(3);
  const float early = Size(camera->drawOffset);
  EXPECT_GT(early, 0.01f);
  EXPECT_LE(early, Shake::kMaxOffset);
  EXPECT_EQ(camera->ScreenToWorld(finger).x, aimBefore.x);
  EXPECT_EQ(camera->ScreenToWorld(finger).y, aimBefore.y);
  h.StepSeconds(1);
  EXPECT_EQ(Size(camera->drawOffset), 0.0f);
}

// The stored choice, as the settings panel sets it: off, no blow moves the picture, and one
// shaking at that moment comes to rest at once; on again, blows shake it.
TEST_F(Feedback, ShakeSwitchedOffInTheSettingsLeavesNoDrawOffset) {
  h.manage->Life -= 20;
  h.Step(2);
  ASSERT_GT(Size(camera->drawOffset), 0.01f);
  h.settings.SetInt(prefs::kShake.key, 0);
  // A single step leaves no time to fade, so this tells a shake that is cleared from one that runs
  // out.
  h.Step();
  EXPECT_EQ(Size(camera->drawOffset), 0.0f);
  // Tries both causes together, lost life and a blast with ShakeOnStart, and looks at each frame,
  // because a shake of one frame would be missed by a check at the end.
  for (int hit = 0; hit < 5; ++hit) {
    h.manage->Life -= 20;
    h.world.Spawn(Template([](World& w) {
                    ObjectRef blast = w.Create("Boss blast");
                    blast->Add<ShakeOnStart>();
                    return blast;
                  }),
                  {});
    for (int i = 0; i < 6; ++i) {
      h.Step();
      EXPECT_EQ(Size(camera->drawOffset), 0.0f);
    }
  }
  h.settings.SetInt(prefs::kShake.key, 1);
  h.manage->Life -= 20;
  h.Step(3);
  EXPECT_GT(Size(camera->drawOffset), 0.01f);
}

TEST_F(Feedback, APausedGameHoldsItsShakeAndTheSwitchStopsIt) {
  h.manage->Life -= 20;
  h.Step(2);
  // Thirty frames at time scale 0 must change neither value: the shake fades with game time, not
  // with frames.
  h.world.SetTimeScale(0);
  const Vec2 held = camera->drawOffset;
  const float trauma = shake->Trauma();
  h.Step(30);
  EXPECT_EQ(camera->drawOffset.x, held.x);
  EXPECT_EQ(shake->Trauma(), trauma);
  h.world.SetTimeScale(1);
  h.StepSeconds(1);

  // The component's own switch, apart from the stored setting. The second of play before it lets
  // the old shake end, so an offset here could come only from the new blow.
  shake->on = false;
  h.manage->Life -= 20;
  h.Step(3);
  EXPECT_EQ(Size(camera->drawOffset), 0.0f);
}

TEST_F(Feedback, ABossDeathShakesHarderThanAHit) {
  h.manage->Life -= 10;
  h.Step();
  const float hit = shake->Trauma();
  // Lets the hit's trauma run out, or what is left of it could count towards the blast.
  h.StepSeconds(1);
  h.Build([](World& w) {
    ObjectRef blast = w.Create("Boss explosion");
    blast->Add<ShakeOnStart>();
    return blast;
  });
  h.Step();
  EXPECT_GT(shake->Trauma(), hit);
}

TEST_F(Feedback, LowLifeTurnsTheBarAndWarnsOnceUntilLifeRecovers) {
  Slider& bar = *h.world.Find(vocab::name::Barlife)->Get<Slider>();
  // Copies, because bar is a reference and its colours change with the warning.
  const Color normal = bar.fill, normalTrack = bar.track;
  struct Fall {
    float life;
    bool low;
    int cues;
  };
  // Two limits are at work: the bar turns between 70 and 80, but the cue is armed again only
  // somewhere above 80, at 120 at the latest. So 80 then 60 turns it red in silence, while 120
  // then 50 sounds again; life hovering around the line does not repeat the cue.
  const Fall falls[] = {
      {100, false, 0},  // a third left: not yet
      {70, true, 1},    // under a quarter: red, one cue
      {40, true, 0},    // lower still: no second cue
      {80, false, 0},   // back over the line but not far: still quiet next time
      {60, true, 0},
      {120, false, 0},  // well clear: armed again
      {50, true, 1},
  };
  for (const Fall& f : falls) {
    SCOPED_TRACE(f.life);
    h.manage->Life = f.life;
    h.Step();
    EXPECT_EQ(warning->Low(), f.low);
    EXPECT_EQ(CuesPlayed(), f.cues);
    EXPECT_EQ(bar.fill == normal, !f.low);
    EXPECT_EQ(bar.track == normalTrack, !f.low) << "the whole bar warns, not only its sliver";
  }
  // It pulses: the colour moves over time.
  const Color now = bar.fill;
  h.StepSeconds(0.1);
  EXPECT_NE(bar.fill, now);
}

TEST_F(Feedback, TheLowLifeCueKeepsQuietWithTheSoundOff) {
  // Here 1 means the sound is off. The bar still has to turn, since only the cue depends on it.
  h.manage->Sound = 1;
  h.manage->Life = 30;
  h.Step();
  EXPECT_TRUE(warning->Low());
  EXPECT_EQ(CuesPlayed(), 0);
}

TEST_F(Feedback, ATakenBonusSaysWhatItGivesThenGoes) {
  h.Build([](World& w) {
    w.Create(std::string(vocab::name::Canvas));
    ObjectRef item = AddTagged(w, "Gun bonus", vocab::tag::Gun, {3, 2, 0});
    item->Add<PickupName>("GUN +1");
    return item;
  });
  h.Step();
  EXPECT_EQ(h.CountNamed("Callout"), 0);  // not touched yet
  // Moving the ship onto the item is the whole pickup; the overlap of their colliders does the
  // rest during the steps.
  ship->transform.SetPosition({3, 2, 0});
  h.Step(2);
  ASSERT_EQ(h.CountNamed("Callout"), 1);
  const ObjectRef callout = h.Named("Callout").front();
  const Text& label = *callout->Get<Text>();
  EXPECT_EQ(label.text, "GUN +1");
  // Over the place it was taken.
  const ScreenBox box = Place(label.rect, h.world.ScreenSize());
  const Vec2 where = camera->WorldToScreen({3, 2, 0});
  EXPECT_NEAR(box.Centre().x, where.x, 1);
  // Screen y grows downwards, so above means smaller: at most 100 pixels over the spot, with 1
  // pixel of slack below it.
  EXPECT_LT(box.Centre().y, where.y + 1);
  EXPECT_GT(box.Centre().y, where.y - 100);
  h.StepSeconds(Callout::kSeconds + 0.1);
  EXPECT_EQ(h.CountNamed("Callout"), 0);
}

}  // namespace
}  // namespace sw::test

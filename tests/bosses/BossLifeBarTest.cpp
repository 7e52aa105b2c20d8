/*
 * Checks a boss's life bar by stepping a small level frame by frame and reading the bar's parts.
 * Two helpers build the bar and a boss with 10 life; the tests then move, hit or remove the boss
 * and step again, since the bar is read only after a step. The alarm's play count carries over
 * between steps, so it shows whether a boss was announced once, again or not at all.
 */
#include "bosses/BossLifeBar.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "bosses/Boss2.h"
#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"
#include "support/Level.h"

namespace sw::test {
namespace {

// The bar with its group, slider, caption and alarm, as the level scene builds it.
BossLifeBar& AddBar(LevelHarness& h) {
  // Set inside the builder and used after it; the harness's world owns the component, so the
  // reference returned is good only while that object lives.
  BossLifeBar* bar = nullptr;
  h.Build([&](World& w) {
    ObjectRef o = w.Create("Boss bar");
    bar = &o->Add<BossLifeBar>();
    bar->Alarm = MakeRef(o->Add<AudioSource>("boss-alarm"));
    bar->Group = w.Create("Group");
    bar->Group->transform.SetParent(o, false);
    bar->Bar = MakeRef(bar->Group->Add<Slider>());
    bar->Caption = MakeRef(bar->Group->Add<Text>());
    return o;
  });
  return *bar;
}

ObjectRef AddBoss(LevelHarness& h, Vec3 at) {
  return h.Build([&](World& w) {
    ObjectRef b = w.Create("Warden");
    b->SetTag(vocab::tag::Enemy);
    b->transform.SetPosition(at);
    b->Add<Boss2>().Life = 10;
    return b;
  });
}

TEST(BossLifeBar, ShowsTheBossInViewWithItsLifeAndSoundsTheAlarmOncePerBoss) {
  LevelHarness h;
  BossLifeBar* bar = &AddBar(h);
  ObjectRef boss = AddBoss(h, {0, 12, 0});
  h.Step();
  EXPECT_FALSE(bar->Group->ActiveSelf()) << "not in view yet";
  EXPECT_EQ(bar->Alarm->PlayCount(), 0);

  boss->transform.SetPosition({0, 8, 0});
  Contact hit;
  hit.tag = Tag::Of(vocab::tag::Playerrocket);
  // The contact is handed straight to the boss, so no rocket or collision is needed.
  boss->Get<Boss2>()->ContactBegin(hit);
  h.Step(3);
  EXPECT_TRUE(bar->Group->ActiveSelf());
  EXPECT_EQ(bar->Caption->text, "WARDEN");
  // A rocket takes 3 of the 10 life, which leaves 7 / 10.
  EXPECT_FLOAT_EQ(bar->Bar->value, 0.7f);
  EXPECT_EQ(bar->Alarm->PlayCount(), 1);

  h.world.Remove(boss);
  h.Step(2);
  EXPECT_FALSE(bar->Group->ActiveSelf());
  AddBoss(h, {0, 5, 0});
  h.Step();
  EXPECT_TRUE(bar->Group->ActiveSelf());
  EXPECT_EQ(bar->Alarm->PlayCount(), 2) << "a new boss, a new alarm";
}

TEST(BossLifeBar, TheAlarmSoundsOnlyWithTheSoundOn) {
  struct Case {
    std::int32_t sound;
    int alarms;
  };
  // The setting runs backwards from what one might expect: 0 is sound on and gives one alarm, 1 is
  // off and gives none.
  for (const Case c : {Case{0, 1}, Case{1, 0}}) {
    SCOPED_TRACE(c.sound);
    LevelHarness h;
    h.manage->Sound = c.sound;
    BossLifeBar& bar = AddBar(h);
    AddBoss(h, {0, 5, 0});
    h.Step(2);
    ASSERT_TRUE(bar.Group->ActiveSelf()) << "the boss is in view";
    EXPECT_EQ(bar.Alarm->PlayCount(), c.alarms);
    EXPECT_EQ(bar.Alarm->IsPlaying(), c.alarms > 0);
    // Switched on with the boss already announced: its alarm is not sounded late.
    h.manage->Sound = 0;
    h.Step();
    EXPECT_EQ(bar.Alarm->PlayCount(), c.alarms);
  }
}

}  // namespace
}  // namespace sw::test

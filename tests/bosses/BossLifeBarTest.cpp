#include "bosses/BossLifeBar.h"

#include <gtest/gtest.h>

#include "bosses/Boss2.h"
#include "support/Level.h"

namespace sw::test {
namespace {

TEST(BossLifeBar, ShowsTheBossInViewWithItsLifeAndSoundsTheAlarmOncePerBoss) {
  LevelHarness h;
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
  auto addBoss = [&](Vec3 at) {
    return h.Build([&](World& w) {
      ObjectRef b = w.Create("Warden");
      b->SetTag(vocab::tag::Enemy);
      b->transform.SetPosition(at);
      b->Add<Boss2>().Life = 10;
      return b;
    });
  };
  ObjectRef boss = addBoss({0, 12, 0});
  h.Step();
  EXPECT_FALSE(bar->Group->ActiveSelf()) << "not in view yet";
  EXPECT_EQ(bar->Alarm->PlayCount(), 0);

  boss->transform.SetPosition({0, 8, 0});
  Contact hit;
  hit.tag = Tag::Of(vocab::tag::Playerrocket);
  boss->Get<Boss2>()->ContactBegin(hit);
  h.Step(3);
  EXPECT_TRUE(bar->Group->ActiveSelf());
  EXPECT_EQ(bar->Caption->text, "WARDEN");
  EXPECT_FLOAT_EQ(bar->Bar->value, 0.7f);
  EXPECT_EQ(bar->Alarm->PlayCount(), 1);

  h.world.Remove(boss);
  h.Step(2);
  EXPECT_FALSE(bar->Group->ActiveSelf());
  addBoss({0, 5, 0});
  h.Step();
  EXPECT_TRUE(bar->Group->ActiveSelf());
  EXPECT_EQ(bar->Alarm->PlayCount(), 2) << "a new boss, a new alarm";
}

}  // namespace
}  // namespace sw::test

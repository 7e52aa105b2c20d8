/*
 * Checks what the ship fires, what bonuses and hits do to it, and how it behaves while leaving or
 * paused. Tests set the state on manage or bring a tagged object into contact with the ship, then
 * let frames run. Shots stay where they are spawned, so counting them by name after ClearShots
 * gives those fired in a window, 60 steps making one second. Touch runs a step of its own, so its
 * effects can be checked right after it.
 */
#include <gtest/gtest.h>

#include "platform/GameObject.h"
#include "platform/Sprite.h"
#include "platform/Ui.h"
#include "player/Player.h"
#include "player/ShipFixture.h"
#include "prefs/Choices.h"

namespace sw::test {
namespace {

// x offsets of the shots named `name` from the ship's centre.
std::vector<float> Offsets(ShipHarness& h, std::string_view name) {
  std::vector<float> xs;
  const float ship = h.ship->transform.Position().x;
  for (const ObjectRef& o : h.Named(name)) xs.push_back(o->transform.Position().x - ship);
  return xs;
}

TEST(PlayerFiring, FiresByGunLevelAndBonusMode) {
  struct Shots {
    std::string name;
    int perSecondLow, perSecondHigh;
    float xLow, xHigh;  // range of offsets from the ship's centre
  };
  struct Case {
    const char* what;
    int gun;
    const char* bonus;  // tag touched before counting, or null
    std::vector<Shots> shots;
  };
  // With Shottime 0.25 each muzzle in use fires 4 a second, so gun 2 gives 8 shots named B0. Where
  // the interval does not divide a second the count depends on the phase: 0.25 + 0.15 = 0.4 s
  // gives 2 or 3 stars, 0.55 s gives 1 or 2 rockets.
  const Case cases[] = {
      {"gun 1", 1, nullptr, {{"B0", 4, 4, 0, 0}}},
      {"gun 2", 2, nullptr, {{"B0", 8, 8, -0.4f, 0.4f}}},
      {"gun 3",
       3,
       nullptr,
       {{"B1", 4, 4, -0.4f, -0.4f}, {"B0", 4, 4, 0, 0}, {"B2", 4, 4, 0.4f, 0.4f}}},
      {"rapid fire every 0.1 s", 1, "Gun", {{"B0", 10, 10, -0.5f, 0.5f}}},
      {"star every Shottime + 0.15", 1, "Star", {{"Star", 2, 3, 0, 0}, {"B0", 0, 0, 0, 0}}},
      {"rockets every Shottime + 0.3", 1, "Rocket", {{"Rocket shot", 1, 2, -0.5f, 0.5f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShipHarness h;
    h.manage->Gun = c.gun;
    if (c.bonus) h.Touch(c.bonus);
    // Shots from the harness's own first step and from this one are cleared, so the 60 frames
    // counted next all run at the chosen gun level and mode.
    h.Step();
    h.ClearShots();
    h.Step(60);
    for (const Shots& s : c.shots) {
      SCOPED_TRACE(s.name);
      const std::vector<float> xs = Offsets(h, s.name);
      EXPECT_GE(static_cast<int>(xs.size()), s.perSecondLow);
      EXPECT_LE(static_cast<int>(xs.size()), s.perSecondHigh);
      for (float x : xs) {
        EXPECT_GE(x, s.xLow - 1e-4f);
        EXPECT_LE(x, s.xHigh + 1e-4f);
      }
    }
  }
}

TEST(PlayerFiring, RapidFireKeepsItsPaceWhateverTheShotInterval) {
  // One interval is shorter than rapid fire's 0.1 s and one longer, so a pace taken from either
  // the smaller or the larger of the two would fail.
  for (float shottime : {0.05f, 1.0f}) {
    ShipHarness h;
    h.Ship().Shottime = shottime;
    h.Touch("Gun");
    h.Step();
    h.ClearShots();
    h.Step(60);
    EXPECT_EQ(h.CountNamed("B0"), 10) << shottime;
  }
}

TEST(PlayerBonus, ModesLastTenSecondsAndReplaceEachOther) {
  ShipHarness h;
  h.Touch("Rocket");
  h.StepSeconds(5);
  h.Touch("Star");  // replaces rockets and restarts the clock
  // Had the clock not restarted, the mode would end about 5 s after this touch. At 9.9 s stars
  // must still appear; by 10.4 s the mode is over, and the last second counts the plain gun's 4
  // shots.
  h.StepSeconds(9.5);
  h.ClearShots();
  h.StepSeconds(0.4);
  EXPECT_GT(h.CountNamed("Star"), 0);
  EXPECT_EQ(h.CountNamed("Rocket shot"), 0);
  h.StepSeconds(0.5);
  h.ClearShots();
  h.StepSeconds(1);
  EXPECT_EQ(h.CountNamed("Star"), 0) << "star mode is over after ten seconds";
  EXPECT_EQ(h.CountNamed("B0"), 4);
}

TEST(PlayerBonus, LifeAndGunBonusesAreCapped) {
  struct Case {
    float life;
    float after;
  };
  // The bonus adds 100 up to a full bar of 300, so 250 gives 300, not 350. The slider holds the
  // share of the full bar: 250 / 300 is about 0.83.
  for (const Case c : {Case{250, 300}, Case{150, 250}, Case{300, 300}}) {
    ShipHarness h;
    h.manage->Life = c.life;
    h.Touch("Life");
    EXPECT_FLOAT_EQ(h.manage->Life, c.after);
    EXPECT_FLOAT_EQ(h.world.Find(vocab::name::Barlife)->Get<Slider>()->value, c.after / 300);
  }
  ShipHarness h;
  h.manage->Gun = 3;
  h.Touch("Gun");
  EXPECT_EQ(h.manage->Gun, 3);
  h.Step();
  h.ClearShots();
  h.Step(60);
  EXPECT_EQ(h.CountNamed("B0"), 10) << "still starts rapid fire";
}

TEST(PlayerDamage, EachTagCostsItsOwnAmount) {
  struct Case {
    const char* tag;
    float lost;
  };
  // The bullets' costs match the fixture's Damage1 and Damage2. Tags are case-sensitive: "enemy"
  // costs nothing, unlike "Enemy", and a harmless touch leaves the tint at 1.
  const Case cases[] = {{"Enemy", 15},       {"Enemybullet1", 10}, {"Enemybullet2", 20},
                        {"Enemyrocket", 20}, {"enemy", 0},         {"Playerbullet1", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    ShipHarness h;
    h.Touch(c.tag);
    EXPECT_FLOAT_EQ(h.manage->Life, 300 - c.lost);
    const Color tint = h.ship->Get<SpriteRenderer>()->color;
    EXPECT_FLOAT_EQ(tint.a, c.lost > 0 ? 10 : 1);
    h.StepSeconds(0.2);
    EXPECT_FLOAT_EQ(h.ship->Get<SpriteRenderer>()->color.a, 1) << "the flash is short";
  }
}

TEST(PlayerDamage, LaserDrainsFivePerSecondWhileTouching) {
  ShipHarness h;
  ObjectRef laser = h.Build([&](World& w) {
    return AddTagged(w, "laser", vocab::tag::Enemylaser, h.ship->transform.Position(), {0.3f, 20});
  });
  h.Step();     // the laser starts; the first contact only begins
  h.Step(120);  // two seconds of stay
  // Two seconds at 5 a second take 10 from 300. The tolerance is below one frame's drain of 5/60,
  // about 0.083, so a frame too many or too few would fail.
  EXPECT_NEAR(h.manage->Life, 290, 0.01);
  EXPECT_FLOAT_EQ(h.ship->Get<SpriteRenderer>()->color.a, 10);
  h.world.Remove(laser);
  h.Step(2);
  EXPECT_FLOAT_EQ(h.ship->Get<SpriteRenderer>()->color.a, 1) << "restored when the contact ends";
}

// Calm flashes: every hit still glows (a tint above 1), at most faintly, and as briefly.
TEST(PlayerDamage, CalmFlashesKeepTheHitGlowFaint) {
  struct Case {
    const char* what;
    bool laser;
  };
  for (const Case c : {Case{"a bullet", false}, Case{"a laser", true}}) {
    SCOPED_TRACE(c.what);
    ShipHarness h;
    h.settings.SetInt(prefs::kCalmFlashes.key, 1);
    // Stays empty in the bullet case, where Touch has already removed its object. A laser has to
    // go before the wait below, since its glow lasts as long as the contact.
    ObjectRef laser;
    if (c.laser) {
      laser = h.Build([&](World& w) {
        return AddTagged(w, "laser", vocab::tag::Enemylaser, h.ship->transform.Position(),
                         {0.3f, 20});
      });
      h.Step(10);
    } else {
      h.Touch(vocab::tag::Enemybullet1);
    }
    EXPECT_LT(h.manage->Life, 300) << "it hurt";
    const float glow = h.ship->Get<SpriteRenderer>()->color.a;
    EXPECT_GT(glow, 1);
    EXPECT_LE(glow, prefs::kCalmFlashAlpha);
    if (laser) h.world.Remove(laser);
    h.StepSeconds(0.2);
    EXPECT_FLOAT_EQ(h.ship->Get<SpriteRenderer>()->color.a, 1);
  }
}

TEST(PlayerDamage, TwoLethalHitsInOneStepExplodeOnceAndLoseOnce) {
  ShipHarness h;
  // Either bullet costs 20 and would be lethal alone, so the second hit lands on a ship that is
  // already lost and must not start another explosion or lose panel.
  h.manage->Life = 15;
  h.Build([&](World& w) {
    for (int i = 0; i < 2; ++i)
      AddTagged(w, "heavy", vocab::tag::Enemybullet2, h.ship->transform.Position(), {0.3f, 0.3f});
    // Build's function has to return an object; with two made here, an empty reference does.
    return ObjectRef();
  });
  h.Step();
  EXPECT_EQ(h.CountNamed("Boom"), 1);
  EXPECT_TRUE(h.manage->End);
  // Both references turn false once the ship is destroyed, so nothing after this point may go
  // through h.ship.
  EXPECT_FALSE(h.ship);
  EXPECT_FALSE(h.manage->Myplayer);
  h.StepSeconds(1.6);
  EXPECT_EQ(h.CountNamed("Losemenu"), 1);
}

TEST(PlayerLeaving, ClimbsWithoutFiringWhateverTheTimeScale) {
  ShipHarness h;
  h.Step();
  h.ClearShots();
  h.manage->Moveup = true;
  h.world.SetTimeScale(0);
  h.Step(60);
  EXPECT_FLOAT_EQ(h.ship->transform.Position().y, -5) << "frame time is 0 while paused";
  h.world.SetTimeScale(1);
  h.Step(60);
  // One second of climbing covers 2.5 units, from -5 to -2.5. The shot count below spans both the
  // paused and the running second.
  EXPECT_NEAR(h.ship->transform.Position().y, -2.5f, 1e-3);
  EXPECT_EQ(h.CountNamed("B0"), 0);
}

TEST(PlayerPaused, NeitherFiresNorSteersNorRunsTheBonusClock) {
  ShipHarness h;
  h.Touch("Gun");
  h.StepSeconds(5);
  h.world.SetTimeScale(0);
  h.ClearShots();
  h.StepSeconds(30);
  EXPECT_EQ(h.CountNamed("B0"), 0);
  h.world.SetTimeScale(1);
  // 5 s before the pause and 4 s after it leave about one of the ten. Had the 30 paused seconds
  // counted, the mode would be over and the plain gun would give 4 shots instead of 10.
  h.StepSeconds(4);
  h.ClearShots();
  h.Step(60);
  EXPECT_EQ(h.CountNamed("B0"), 10) << "rapid fire still has about a second to go";
}

}  // namespace
}  // namespace sw::test

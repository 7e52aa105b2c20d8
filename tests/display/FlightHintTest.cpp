// The first flight's hint, in the real Play scene entered as `--level` enters it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ads/AdNetwork.h"
#include "content/Scenes.h"
#include "display/FlightHint.h"
#include "flow/Manage.h"
#include "flow/Vocabulary.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Settings.h"
#include "platform/Sprite.h"
#include "platform/Ui.h"
#include "prefs/Choices.h"
#include "progress/Teaching.h"
#include "support/Harness.h"
#include "support/TempFolder.h"

namespace sw::test {
namespace {

constexpr double kShipInPlay = 3;  // seconds from the level's start: the launch has handed over

// A flight of `level` with whatever the settings hold, from the start scene as the app starts
// one; the settings may be opened on a folder before.
void Fly(Harness& h, int level) {
  ads::NetworkOf(h.world).Configure(ads::Fill::Off, 0);
  RegisterScenes(h.world);
  h.world.OpenScene(vocab::scene::Start);
  h.Step();
  Ref<Manage> manage = FindManage(h.world);
  manage->StopSequences();
  manage->Level = level;
  h.world.LoadScene(vocab::scene::Play);
  h.Step();
}

Ref<FlightHint> Hint(const Harness& h) {
  return h.world.FindComponent<FlightHint>("Flight hint");
}

// What the player sees of it: the finger and the words both drawn.
bool HintShown(const Harness& h) {
  const Ref<FlightHint> hint = Hint(h);
  return hint && hint->Showing() && hint->finger && hint->track && hint->words &&
         hint->finger->Object().ActiveInHierarchy() && hint->track->Object().ActiveInHierarchy() &&
         hint->words->Object().ActiveInHierarchy();
}

Vec2 OnScreen(const Harness& h, Vec3 world) {
  return h.world.MainCamera()->WorldToScreen(world);
}

Vec3 Ship(Harness& h) {
  return FindManage(h.world)->Myplayer->transform.Position();
}

TEST(FlightHint, AFirstFlightShowsAFingerSweepingUnderTheShipUntilTheFirstDrag) {
  Harness h;
  Fly(h, 1);
  ASSERT_TRUE(Hint(h)) << "level 1, nothing won, never taught";
  EXPECT_FALSE(HintShown(h)) << "not while the ship is still rising into view";
  h.StepSeconds(kShipInPlay);
  ASSERT_TRUE(HintShown(h));
  EXPECT_EQ(Hint(h)->words->text, "DRAG TO FLY");

  // One sweep there and back: the fingertip under the ship, from one side of it to the other.
  const Vec3 ship = Ship(h);
  float low = 1e9f, high = -1e9f;
  for (int i = 0; i < static_cast<int>(FlightHint::kSweepSeconds * 60) + 1; ++i) {
    h.Step();
    const Vec3 f = Hint(h)->finger->Object().transform.Position();
    EXPECT_FLOAT_EQ(f.y + FlightHint::kFingerTip, ship.y - FlightHint::kBelowShip);
    low = std::min(low, f.x);
    high = std::max(high, f.x);
  }
  EXPECT_NEAR(low, ship.x - FlightHint::kSweep, 0.05f);
  EXPECT_NEAR(high, ship.x + FlightHint::kSweep, 0.05f);
  // The words sit under the ship, centred on it.
  const ScreenBox words = Place(Hint(h)->words->rect, h.world.ScreenSize());
  EXPECT_NEAR(words.Centre().x, OnScreen(h, ship).x, 1.0f);
  EXPECT_GT(words.y, OnScreen(h, {ship.x, ship.y - FlightHint::kBelowShip, ship.z}).y);

  // On game time: a paused game holds the finger still.
  h.world.SetTimeScale(0);
  const float held = Hint(h)->finger->Object().transform.Position().x;
  h.Step(20);
  EXPECT_EQ(Hint(h)->finger->Object().transform.Position().x, held);
  h.world.SetTimeScale(1);

  h.StepSeconds(20);
  EXPECT_TRUE(HintShown(h)) << "it waits for the player however long it takes";
  EXPECT_FALSE(progress::IsSet(h.settings, progress::kTaughtKey));

  const Vec2 finger = OnScreen(h, {0, -8, 0});
  h.Press(finger);
  h.Step();
  h.Step();  // removals take effect at the end of the frame that saw the drag
  EXPECT_FALSE(Hint(h));
  EXPECT_EQ(h.CountNamed("Flight hint finger") + h.CountNamed("Flight hint track") +
                h.CountNamed("Flight hint words"),
            0);
  EXPECT_TRUE(progress::IsSet(h.settings, progress::kTaughtKey));
  h.Lift(finger);
  h.StepSeconds(5);
  EXPECT_EQ(h.CountNamed("Flight hint"), 0) << "gone for the rest of the flight";

  // Flying level 1 again, as after a loss: taught already.
  h.world.LoadScene(vocab::scene::Play);
  h.StepSeconds(kShipInPlay);
  EXPECT_EQ(h.CountNamed("Flight hint"), 0);
}

// The fingertip rests a little under where a finger would hold the ship, at every finger gap;
// the words stay under it.
TEST(FlightHint, AFartherFingerGapLowersTheFingerAsFarAsItRaisesTheShip) {
  struct Case {
    int gap;
    float tipBelowShip;  // the gap's lift and the same clearance each time
  };
  for (const Case c : {Case{0, 1.4f}, Case{1, 2.15f}, Case{2, 2.9f}}) {
    SCOPED_TRACE(c.gap);
    Harness h;
    h.settings.SetInt(prefs::kFingerGap.key, c.gap);
    Fly(h, 1);
    h.StepSeconds(kShipInPlay);
    ASSERT_TRUE(HintShown(h));
    const Vec3 ship = Ship(h);
    const Vec3 f = Hint(h)->finger->Object().transform.Position();
    EXPECT_NEAR(ship.y - (f.y + FlightHint::kFingerTip), c.tipBelowShip, 1e-4);
    const ScreenBox words = Place(Hint(h)->words->rect, h.world.ScreenSize());
    EXPECT_GT(words.y, OnScreen(h, {ship.x, f.y + FlightHint::kFingerTip, ship.z}).y);
  }
}

TEST(FlightHint, IsNeverBuiltOnceTheresProgressOrOnAnotherLevel) {
  struct Case {
    const char* what;
    int level;
    int lock;    // 0: not stored
    int taught;  // 0: not stored
  };
  const Case cases[] = {
      {"a level won", 1, 2, 0},
      {"every level won", 1, 31, 0},
      {"taught on an earlier flight", 1, 0, 1},
      {"taught, and a level won", 1, 3, 1},
      {"another level, nothing won", 2, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h;
    if (c.lock) h.settings.SetInt(vocab::key::Lock, c.lock);
    if (c.taught) h.settings.SetInt(progress::kTaughtKey, c.taught);
    Fly(h, c.level);
    h.StepSeconds(kShipInPlay);
    EXPECT_EQ(h.CountNamed("Flight hint") + h.CountNamed("Flight hint finger") +
                  h.CountNamed("Flight hint track") + h.CountNamed("Flight hint words"),
              0);
  }
}

// A real save folder: the first drag is written with the rest, and a damaged value is read as
// not taught, like any damaged key.
class FlightHintSaved : public TempFolderTest {
 protected:
  void Open(Harness& h) {
    LimitStoredKeys(h.settings);
    progress::RegisterTeachingKeys(h.settings);
    h.settings.Open(dir_);
  }
  std::string Stored() const { return ReadText(dir_ / "settings.ini"); }
};

TEST_F(FlightHintSaved, TheFirstDragIsStoredAndTheNextRunIsNotTaughtAgain) {
  {
    Harness h;
    Open(h);
    Fly(h, 1);
    h.StepSeconds(kShipInPlay);
    ASSERT_TRUE(HintShown(h));
    h.Press(OnScreen(h, {1, -8, 0}));
    h.Step();
    EXPECT_NE(Stored().find("Taught=1\n"), std::string::npos) << Stored();
  }
  Harness next;
  Open(next);
  Fly(next, 1);
  next.StepSeconds(kShipInPlay);
  EXPECT_EQ(next.CountNamed("Flight hint"), 0);
}

TEST_F(FlightHintSaved, ADamagedTaughtValueFallsBackToNotTaught) {
  for (const char* damaged : {"Taught=7\n", "Taught=-1\n", "Taught=yes\n", "Taught=\n"}) {
    SCOPED_TRACE(damaged);
    WriteText(dir_ / "settings.ini", std::string("Lock=1\n") + damaged);
    Harness h;
    Open(h);
    Fly(h, 1);
    h.StepSeconds(kShipInPlay);
    EXPECT_TRUE(HintShown(h));
    h.Press(OnScreen(h, {1, -8, 0}));
    h.Step();
    EXPECT_NE(Stored().find("Taught=1\n"), std::string::npos) << Stored();
  }
}

// The hint only draws: the same seed and the same finger play the same game with it as without.
TEST(FlightHint, TheGameIsTheSameWithTheHintAsWithout) {
  struct Outcome {
    int score;
    float life;
    Vec3 ship;
    std::size_t enemies;
    int nextDraw;
  };
  auto play = [](bool taught) {
    Harness h;
    if (taught) h.settings.SetInt(progress::kTaughtKey, 1);
    Fly(h, 1);
    EXPECT_EQ(static_cast<bool>(Hint(h)), !taught);
    h.StepSeconds(kShipInPlay + 2);
    const Vec2 from = OnScreen(h, {0, -8, 0});
    const Vec2 to = OnScreen(h, {-3, -7, 0});
    h.Press(from);
    h.Step();
    for (int i = 1; i <= 60; ++i) {
      h.MovePointer(from + (to - from) * (static_cast<float>(i) / 60));
      h.Step();
    }
    h.StepSeconds(10);
    const Ref<Manage> m = FindManage(h.world);
    return Outcome{m->Score, m->Life, Ship(h), h.world.CountEverTagged(vocab::tag::Enemy),
                   h.random.Range(0, 1 << 30)};
  };
  const Outcome with = play(false);
  const Outcome without = play(true);
  EXPECT_GT(with.score, 0) << "the ship has been fighting";
  EXPECT_EQ(with.score, without.score);
  EXPECT_EQ(with.life, without.life);
  EXPECT_EQ(with.ship.x, without.ship.x);
  EXPECT_EQ(with.ship.y, without.ship.y);
  EXPECT_EQ(with.enemies, without.enemies);
  EXPECT_EQ(with.nextDraw, without.nextDraw) << "the hint draws nothing from the game's dice";
}

}  // namespace
}  // namespace sw::test

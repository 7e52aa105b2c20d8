// The two assists in the real scenes, chosen in the settings and played through the panels'
// buttons: the slow game's pace, and the one continue a level at the lose panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/Scenes.h"
#include "flow/Manage.h"
#include "flow/Managelevel.h"
#include "flow/Vocabulary.h"
#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Sprite.h"
#include "platform/Ui.h"
#include "player/Player.h"
#include "prefs/Choices.h"
#include "progress/Keys.h"
#include "support/Harness.h"
#include "support/Piloted.h"
#include "support/RealGame.h"

namespace sw::test {
namespace {

// The game past its splash with the assists chosen as given.
class Game {
 public:
  // The choices are stored before the game opens, so they are already there when its scenes start.
  Game(bool slow, bool continues) {
    h.settings.SetInt(prefs::kSlowGame.key, slow ? 1 : 0);
    h.settings.SetInt(prefs::kContinues.key, continues ? 1 : 0);
    OpenPastSplash(h);
  }

  // Manage and the ship are looked up afresh at each call, because scenes change and the ship can
  // be destroyed. Ship gives null when there is none, which Fly and LoseShip use as their test.
  Manage& M() { return *FindManage(h.world); }
  bool Shown(std::string_view name) { return static_cast<bool>(h.world.Find(name)); }
  GameObject* Ship() { return h.world.Find(vocab::name::Player).Get(); }

  // A press and release on the named button, then one frame.
  void Tap(std::string_view name) {
    // A fatal assertion in a helper ends the helper alone; the test that called it runs on.
    ASSERT_TRUE(TapButton(h, name)) << "no active button " << name;
  }

  // From the menu's PLAY (or a panel's AGAIN) until the ship has taken over from the launch.
  void Fly(std::string_view button = vocab::name::Playbutton) {
    Tap(button);
    // Polls for up to 600 frames, 10 s, and stops as soon as the ship exists. The frame after it
    // lets the ship run once before a test acts on it.
    for (int i = 0; i < 60 * 10 && !Ship(); ++i) h.Step();
    ASSERT_TRUE(Ship());
    h.Step();
  }

  // An enemy shot where the ship is; its ContactBegin happens in the next frames' physics.
  ObjectRef ShotAtShip() {
    // Needs a living ship, as its position is read through the pointer. The shot is given no
    // mover, so it stays on the spot, and the caller gets the reference in order to remove it.
    const Vec3 at = Ship()->transform.Position();
    ObjectRef shot = h.Build([at](World& w) {
      ObjectRef s = w.Create("Test shot");
      s->SetTag(vocab::tag::Enemybullet1);
      s->transform.SetPosition(at);
      s->Add<CircleCollider>(0.2f);
      return s;
    });
    h.Step(2);
    return shot;
  }

  // One shot more than the ship can take, then the lose panel, started.
  void LoseShip() {
    // With Life at 1 a single hit is enough. The shot is removed at once, so that it doesn't lie
    // in wait where a continue brings the ship back.
    M().Life = 1;
    h.world.Remove(ShotAtShip());
    ASSERT_FALSE(Ship()) << "the shot destroyed the ship";
    for (int i = 0; i < 60 * 3 && !Shown(vocab::name::Losemenu); ++i) h.Step();
    ASSERT_TRUE(Shown(vocab::name::Losemenu));
    h.Step();
  }

  Harness h;
};

struct Pace {
  bool slow;
  float scale;
};
// The scale is game seconds per real second while a level runs.
constexpr Pace kPaces[] = {{false, 1}, {true, 0.75f}};

TEST(SlowGame, RunsTheLevelAtItsPaceWhilePauseAndTheLosePanelStillStopIt) {
  for (const Pace c : kPaces) {
    SCOPED_TRACE(c.slow ? "slow game" : "as always");
    Game g(c.slow, false);
    EXPECT_EQ(g.h.world.TimeScale(), 1) << "the menu runs at full speed";
    g.Fly();
    EXPECT_EQ(g.h.world.TimeScale(), c.scale);
    const double before = g.h.world.GameSeconds();
    const std::size_t shots = g.h.world.CountEverTagged(vocab::tag::Playerbullet1);
    g.h.Step(60);
    // Sixty frames are one real second, so game time must grow by the scale itself: 1, or 0.75 in
    // the slow game.
    EXPECT_NEAR(g.h.world.GameSeconds() - before, c.scale, 1e-4);
    EXPECT_GT(g.h.world.CountEverTagged(vocab::tag::Playerbullet1), shots) << "the ship fires";
    const float x = g.Ship()->transform.Position().x;
    for (int i = 0; i < 20; ++i) {
      g.h.input.held = {Key::Right};
      g.h.Step();
    }
    EXPECT_GT(g.Ship()->transform.Position().x, x + 0.1f) << "and flies by keys";

    g.Tap("Pause");
    EXPECT_EQ(g.h.world.TimeScale(), 0);
    g.h.Step(30);
    const AudioSource& music = *g.h.world.FindComponent<AudioSource>(vocab::name::Levelaudio);
    EXPECT_EQ(music.Pitch(), 0) << "held while paused";
    g.Tap("Resume");
    EXPECT_EQ(g.h.world.TimeScale(), c.scale) << "resumed at the level's pace, not at 1";
    g.h.Step();
    EXPECT_EQ(music.Pitch(), 1) << "and the music plays again";

    g.LoseShip();
    EXPECT_EQ(g.h.world.TimeScale(), 0);
    g.Fly("Again");
    EXPECT_EQ(g.h.world.TimeScale(), c.scale) << "the level played again";
    g.Tap("Pause");
    g.Tap("Home");
    EXPECT_EQ(g.h.world.TimeScale(), 1) << "the menu again";
  }
}

TEST(Continues, AreOfferedOnceALevelPlayAndOnlyToAPlayerWhoChoseThem) {
  for (const bool chosen : {false, true}) {
    SCOPED_TRACE(chosen ? "continues chosen" : "as always");
    Game g(false, chosen);
    g.Fly();
    // Without continues this loss closes the level at once; with them the Keeper stays open until
    // the continue is used or turned down.
    g.LoseShip();
    EXPECT_EQ(g.Shown("Continue"), chosen);
    EXPECT_TRUE(g.Shown("Again"));
    EXPECT_TRUE(g.Shown("Home"));
    EXPECT_EQ(g.M().Keeper->Open(), chosen) << "a loss that may go on is not closed yet";
    if (chosen) {
      g.Tap("Continue");
      // Long enough for the safe time after a continue to run out; a shot during it would take no
      // life, and LoseShip would fail.
      g.h.StepSeconds(3);
      ASSERT_TRUE(g.Ship());
      g.LoseShip();
      EXPECT_FALSE(g.Shown("Continue")) << "the level's one continue is spent";
      EXPECT_FALSE(g.M().Keeper->Open()) << "and this loss is the level's end";
    }
    // In the chosen case the continue has just been spent, so an offer after this shows that a new
    // play brings a new one.
    g.Fly("Again");
    g.LoseShip();
    EXPECT_EQ(g.Shown("Continue"), chosen) << "a new play of the level has its own";
    g.Tap("Home");
    EXPECT_FALSE(g.M().Keeper->Open()) << "HOME ends a level whose continue was turned down";
    EXPECT_EQ(g.h.world.ActiveScene(), vocab::scene::Menu);
  }
}

TEST(Continues, BringTheShipBackWholeAndSafeWhereItWasLostAndTheLevelGoesOn) {
  for (const Pace c : kPaces) {
    SCOPED_TRACE(c.slow ? "slow game" : "as always");
    Game g(c.slow, true);
    g.Fly();
    const Ref<Managelevel> director =
        g.h.world.FindComponent<Managelevel>(vocab::name::Managelevel);
    ASSERT_TRUE(director);
    for (int i = 0; i < 60 * 30 && director->Level < 1; ++i) g.h.Step();  // into the second wave
    // Moves the ship in x and y alone, keeping its own z, to a spot that the later checks can
    // recognise.
    const Vec3 place{2.5f, -7.5f, g.Ship()->transform.Position().z};
    g.Ship()->transform.SetPosition(place);
    g.LoseShip();
    // What the level stood at when the panel stopped it.
    const std::int32_t wave = director->Level, score = g.M().Score, gun = g.M().Gun;
    const std::vector<ObjectRef> enemies = g.h.world.FindAllWithTag(vocab::tag::Enemy);
    // Without this an empty list would let the loop over the same enemies pass with nothing
    // checked.
    ASSERT_FALSE(enemies.empty());

    g.Tap("Continue");
    EXPECT_FALSE(g.Shown(vocab::name::Losemenu));
    EXPECT_EQ(g.h.world.TimeScale(), c.scale);
    g.h.Step();
    ASSERT_TRUE(g.Ship());
    EXPECT_NEAR(g.Ship()->transform.Position().x, place.x, 1e-4);
    EXPECT_NEAR(g.Ship()->transform.Position().y, place.y, 1e-4);
    EXPECT_EQ(g.M().Life, 300);
    // The bar holds a share and not a life count, so a full 300 shows as 1.
    EXPECT_EQ(g.h.world.FindComponent<Slider>(vocab::name::Barlife)->value, 1);
    EXPECT_FALSE(g.M().End);
    // The reference was taken before the loss. That it still holds shows the level went on and was
    // not loaded again.
    ASSERT_TRUE(director) << "the same director";
    EXPECT_EQ(director->Level, wave);
    EXPECT_EQ(g.M().Score, score);
    EXPECT_EQ(g.M().Gun, gun);
    for (const ObjectRef& e : enemies) EXPECT_TRUE(e) << "the same enemies";
    EXPECT_TRUE(g.M().Keeper->Open());
    EXPECT_TRUE(g.h.world.FindComponent<AudioSource>(vocab::name::Levelaudio)->IsPlaying());
    EXPECT_FALSE(g.h.world.FindComponent<AudioSource>(vocab::name::Losecue)->IsPlaying());

    // Safe for a moment, and showing it: what hits it takes nothing.
    const double safeFrom = g.h.world.GameSeconds();
    const ObjectRef shot = g.ShotAtShip();
    bool faint = false, full = false;
    // Read after the frames in which the shot first touches the ship, so damage taken there would
    // show as well.
    float lowest = g.M().Life;
    while (g.h.world.GameSeconds() - safeFrom < 1.8) {
      g.h.Step();
      ASSERT_TRUE(g.Ship());
      const float alpha = g.Ship()->Get<SpriteRenderer>()->color.a;
      // Both flags gather over the whole stretch; a ship that stayed faint or stayed full would
      // set just one of them.
      faint = faint || alpha < 1;
      full = full || alpha == 1;
      lowest = std::min(lowest, g.M().Life);
    }
    EXPECT_EQ(lowest, 300) << "no damage while safe";
    EXPECT_TRUE(faint && full) << "it blinks";
    // Taken away while the ship is still safe, or it could hit as soon as the safety ends. The end
    // is only bracketed, between 1.8 and 2.2 s, so a small change of its length passes.
    g.h.world.Remove(shot);
    while (g.h.world.GameSeconds() - safeFrom < 2.2) g.h.Step();
    EXPECT_GE(g.Ship()->Get<SpriteRenderer>()->color.a, 1) << "no faint beat once safe no more";
    // Life is read just before a fresh shot, so the drop can come from that hit and not from the
    // earlier one.
    const float life = g.M().Life;
    g.h.world.Remove(g.ShotAtShip());
    EXPECT_LT(g.M().Life, life) << "and hit as before";
    g.Tap("Pause");
    EXPECT_TRUE(g.Shown(vocab::name::Pausemenu)) << "a level under way pauses";
  }
}

// Level 1 won after a continue in the slow game: it counts, pays its gems, and earns no stars.
TEST(Continues, AContinuedWinCountsAndPaysButStoresNoStarsAndNamesItsAssists) {
  Game g(true, true);
  g.Fly();
  g.h.StepSeconds(2);
  g.LoseShip();
  g.Tap("Continue");
  // Flies the level for at most 12000 frames, 200 s of real time, and stops early once the win
  // panel shows.
  ASSERT_TRUE(PilotUntil(g.h, 60 * 200, [&] { return g.Shown(vocab::name::Winmenu); }));
  g.h.Step();  // the panel fills its lines
  const LevelResult& r = g.M().Result;
  EXPECT_TRUE(r.won);
  EXPECT_TRUE(r.assists.slower && r.assists.continued);
  EXPECT_EQ(r.counts.wave, r.counts.waves) << "one level, counted across the continue";
  EXPECT_EQ(r.stars, 0);
  // The key must be absent altogether; a stored 0 would fail here.
  EXPECT_FALSE(g.h.settings.HasKey(progress::StarsKey(1)));
  EXPECT_EQ(g.h.world.FindComponent<Image>("Stars line")->sprite, "ui-stars-0");
  EXPECT_EQ(g.h.world.FindComponent<Text>("Assists line")->text, "SLOWER GAME \u00b7 CONTINUED");
  // Winning level 1 moves this to 2. The default of 0 makes a key that was never written fail, as
  // it does for the win count and the best score below.
  EXPECT_EQ(g.h.settings.GetInt(vocab::key::Lock, 0), 2);
  EXPECT_EQ(g.M().Gem, 25) << "the first win's gems, no star's";
  EXPECT_EQ(g.h.settings.GetInt(progress::kWinsKey, 0), 1);
  // The whole score counts as the best, with nothing taken off for the assists.
  EXPECT_EQ(g.h.settings.GetInt(progress::BestKey(1), 0), g.M().Score);
}

}  // namespace
}  // namespace sw::test

#include "audio/Soundtrack.h"

#include <gtest/gtest.h>

#include "bosses/Boss2.h"
#include "bosses/BossLifeBar.h"
#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "support/Level.h"

namespace sw::test {
namespace {

constexpr double kWinSeconds = 3.5;
constexpr double kLoseSeconds = 2.5;

// A level's music as the level scene wires it, the level theme already started by the launch.
struct MusicLevel {
  MusicLevel() {
    h.Build([this](World& w) {
      w.Create("Boss bar")->Add<BossLifeBar>();
      ObjectRef o = w.Create("Soundtrack");
      track = &o->Add<Soundtrack>();
      track->level = MakeRef(h.Audio(vocab::name::Levelaudio));
      track->boss = MakeRef(o->Add<AudioSource>("music-boss", true));
      track->win = MakeRef(w.Create("Wincue")->Add<AudioSource>("music-win"));
      track->lose = MakeRef(w.Create("Losecue")->Add<AudioSource>("music-lose"));
      track->rest = MakeRef(w.Create("Rest")->Add<AudioSource>("music-rest", true));
      track->winSeconds = kWinSeconds;
      track->loseSeconds = kLoseSeconds;
      return o;
    });
    h.Audio(vocab::name::Levelaudio).Play();
    h.Step();
  }

  void End(bool won) {
    if (won)
      h.Build([](World& w) { return w.Create("Winmenu"); });
    else
      h.manage->End = true;
  }

  void BossInView() {
    h.Build([](World& w) {
      ObjectRef b = w.Create("Warden");
      b->SetTag(vocab::tag::Enemy);
      b->transform.SetPosition({0, 5, 0});
      b->Add<Boss2>().Life = 10;
      return b;
    });
    h.Step(2);
  }

  LevelHarness h;
  Soundtrack* track = nullptr;
};

class Music : public ::testing::Test, public MusicLevel {};

TEST_F(Music, TheBossThemeTakesOverWhenABossComesIntoView) {
  h.Step(30);
  EXPECT_EQ(track->Playing(), Soundtrack::Part::Level);
  EXPECT_TRUE(track->level->IsPlaying());
  BossInView();
  EXPECT_EQ(track->Playing(), Soundtrack::Part::Boss);
  EXPECT_FALSE(track->level->IsPlaying());
  EXPECT_TRUE(track->boss->IsPlaying());
  EXPECT_EQ(track->boss->PlayCount(), 1);
  h.Step(30);
  EXPECT_EQ(track->boss->PlayCount(), 1) << "started once";
}

TEST_F(Music, AnEndingStopsTheMusicAndPlaysItsCueOnce) {
  struct Ending {
    const char* name;
    bool boss;
    bool won;
  };
  for (const Ending e : {Ending{"lost", false, false}, Ending{"lost to a boss", true, false},
                         Ending{"won", false, true}, Ending{"won against a boss", true, true}}) {
    SCOPED_TRACE(e.name);
    MusicLevel fresh;
    if (e.boss) fresh.BossInView();
    if (e.won)
      fresh.h.Build([](World& w) { return w.Create("Winmenu"); });
    else
      fresh.h.manage->End = true;
    fresh.h.Step(20);
    Soundtrack& t = *fresh.track;
    EXPECT_EQ(t.Playing(), Soundtrack::Part::Over);
    EXPECT_FALSE(t.level->IsPlaying());
    EXPECT_FALSE(t.boss->IsPlaying());
    EXPECT_EQ(t.win->PlayCount(), e.won ? 1 : 0);
    EXPECT_EQ(t.lose->PlayCount(), e.won ? 0 : 1);
  }
}

// The switch turned in the pause panel's settings: off silences the part playing, on brings
// that part back, the boss theme once the boss has come.
TEST_F(Music, TheMusicFollowsTheSoundSwitchTurnedMidLevel) {
  h.manage->Sound = 1;
  h.Step();
  EXPECT_FALSE(track->level->IsPlaying());
  h.manage->Sound = 0;
  h.Step();
  EXPECT_TRUE(track->level->IsPlaying());
  EXPECT_EQ(track->level->PlayCount(), 2);
  BossInView();
  h.manage->Sound = 1;
  h.Step();
  EXPECT_FALSE(track->boss->IsPlaying());
  h.manage->Sound = 0;
  h.Step();
  EXPECT_TRUE(track->boss->IsPlaying());
  EXPECT_FALSE(track->level->IsPlaying()) << "the boss's theme, not the level's";
  h.Step(10);
  EXPECT_EQ(track->boss->PlayCount(), 2) << "once for each turn of the switch";
}

// Under a result panel the cue is followed by the quiet loop once it has had its time, while the
// sound is on; it plays until the panel goes (its object with it), and only once.
TEST_F(Music, AQuietLoopFollowsTheCueWhileTheSoundIsOn) {
  struct Case {
    const char* name;
    bool won;
    bool soundOn;
  };
  for (const Case c : {Case{"won", true, true}, Case{"lost", false, true},
                       Case{"won, sound off", true, false}, Case{"lost, sound off", false, false}}) {
    SCOPED_TRACE(c.name);
    MusicLevel fresh;
    fresh.h.manage->Sound = c.soundOn ? 0 : 1;
    fresh.h.Step();
    fresh.End(c.won);
    const int cueFrames = static_cast<int>((c.won ? kWinSeconds : kLoseSeconds) * 60);
    fresh.h.Step(cueFrames - 5);
    Soundtrack& t = *fresh.track;
    EXPECT_EQ((c.won ? t.win : t.lose)->PlayCount(), c.soundOn ? 1 : 0);
    EXPECT_FALSE(t.rest->IsPlaying()) << "not over the cue";
    fresh.h.Step(10);
    EXPECT_EQ(t.rest->IsPlaying(), c.soundOn);
    fresh.h.Step(600);
    EXPECT_EQ(t.rest->PlayCount(), c.soundOn ? 1 : 0);
  }
}

// A continue from the lose panel takes the level's music up again in place of the quiet loop.
TEST_F(Music, AContinueEndsTheQuietLoop) {
  End(false);
  h.StepSeconds(kLoseSeconds + 1);
  ASSERT_TRUE(track->rest->IsPlaying());
  h.manage->End = false;
  h.Step();
  EXPECT_FALSE(track->rest->IsPlaying());
  EXPECT_TRUE(track->level->IsPlaying());
}

TEST_F(Music, WithTheSoundOffNothingStartsThoughTheLevelThemeStillStops) {
  h.manage->Sound = 1;
  BossInView();
  EXPECT_FALSE(track->level->IsPlaying());
  EXPECT_EQ(track->boss->PlayCount(), 0);
  h.manage->End = true;
  h.Step();
  EXPECT_EQ(track->lose->PlayCount(), 0);
}

}  // namespace
}  // namespace sw::test

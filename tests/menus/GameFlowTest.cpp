// The real scenes, driven as a player would: taps on named buttons, keys and focus.
#include <gtest/gtest.h>

#include <map>

#include "content/Scenes.h"
#include "flow/Manage.h"
#include "flow/Vocabulary.h"
#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Template.h"
#include "platform/Ui.h"
#include "progress/Keys.h"
#include "support/Harness.h"
#include "support/Piloted.h"
#include "support/RealGame.h"

namespace sw::test {
namespace {

// Runs the built game in a Harness and checks what a player would see against the Manage fields
// and the stored settings. Tests reach a state in two ways: by playing and tapping, or by writing
// Manage fields directly and loading the menu scene again so that its objects start with the new
// values. After a tap or a key they step frames, since panels fill their lines and input takes
// effect as frames run. The harness is shared by everything within one test, so tests that loop
// over cases set the fields they depend on anew in each round.
class GameFlow : public ::testing::Test {
 protected:
  // The framework builds a new fixture for each test, so Manage edits and stored keys never pass
  // from one test to the next.
  GameFlow() {
    OpenPastSplash(h);
  }

  // Looked up at each call, so no reference is held across a scene load. The result is
  // dereferenced unchecked: the manager must exist, which opening past the splash provides.
  Manage& M() { return *FindManage(h.world); }

  // A press and release on the named button, then one frame.
  void Tap(std::string_view name) {
    // A fatal assertion in a helper returns from the helper only. The test is marked failed but
    // carries on with its next statement.
    ASSERT_TRUE(TapButton(h, name)) << "no active button " << name;
  }
  std::string TextOf(std::string_view name) {
    // A missing object or text yields a marker instead of a null dereference, so the comparison
    // fails with a readable message.
    const Ref<Text> t = h.world.FindComponent<Text>(name);
    return t ? t->text : "<none>";
  }
  bool Shown(std::string_view name) { return static_cast<bool>(h.world.Find(name)); }

  // Plays level 1 to its win panel with the built-in pilot.
  void WinLevelOne() {
    Tap(vocab::name::Playbutton);
    // If the panel does not appear within the limit, the helper returns here and the caller's own
    // checks still run.
    ASSERT_TRUE(PilotUntil(h, 60 * 150, [&] { return Shown("Winmenu"); }));
    h.Step();  // the panel starts and fills its lines
  }

  Harness h;
};

TEST_F(GameFlow, SplashLeadsToTheMainMenu) {
  EXPECT_EQ(h.world.ActiveScene(), vocab::scene::Menu);
  for (std::string_view b :
       {vocab::name::Playbutton, vocab::name::LevelsButton, vocab::name::SelectPlayerButton,
        vocab::name::SoundButton, vocab::name::ExitButton})
    EXPECT_TRUE(Shown(b)) << b;
}

TEST_F(GameFlow, WinningLevelOneShowsTheResultAndNextLevelStartsLevelTwo) {
  WinLevelOne();
  EXPECT_EQ(TextOf("Level line"), "Level 1 complete");
  // The first win's 25 and nothing for its stars.
  ASSERT_GE(M().Result.stars, 1);
  EXPECT_EQ(TextOf("Gem line"), "Gem Score : 25");
  // The pilot's score is not fixed by the test, so the line is compared with the manager's value.
  EXPECT_EQ(TextOf("Score line"), "Score : " + std::to_string(M().Score));
  // Winning level 1 opens level 2. The default of 0 makes a key that was never written fail the
  // check.
  EXPECT_EQ(h.settings.GetInt(vocab::key::Lock, 0), 2);
  h.input.keys.Add(Key::Escape);
  h.Step();
  EXPECT_FALSE(Shown("Pausemenu")) << "Escape does not pause over a result panel";
  Tap("Next level");
  EXPECT_EQ(h.world.ActiveScene(), vocab::scene::Play);
  EXPECT_EQ(M().Level, 2);
  EXPECT_FALSE(Shown("Winmenu"));
}

TEST_F(GameFlow, PauseFreezesTheGameAndResumeRestoresIt) {
  Tap(vocab::name::Playbutton);
  h.StepSeconds(4);
  Tap("Pause");
  EXPECT_EQ(h.world.TimeScale(), 0);
  EXPECT_TRUE(Shown("Pausemenu"));
  EXPECT_FALSE(Shown("Pause"));
  // Sampled after the pause and compared exactly two seconds later: a paused clock must not
  // advance at all, so no tolerance is wanted.
  const double frozen = h.world.GameSeconds();
  h.StepSeconds(2);
  EXPECT_EQ(h.world.GameSeconds(), frozen);
  EXPECT_EQ(h.world.FindComponent<AudioSource>(vocab::name::Levelaudio)->Pitch(), 0) << "the music is held";
  Tap("Resume");
  EXPECT_EQ(h.world.TimeScale(), 1);
  // The time scale is back as soon as the tap returns, while the panel and the Pause button are
  // checked one frame later.
  h.Step();
  EXPECT_FALSE(Shown("Pausemenu"));
  EXPECT_TRUE(Shown("Pause"));
  h.StepSeconds(1);
  EXPECT_GT(h.world.GameSeconds(), frozen);
  EXPECT_EQ(h.world.FindComponent<AudioSource>(vocab::name::Levelaudio)->Pitch(), 1);
}

TEST_F(GameFlow, EscapeAndFocusLossPauseAndEscapeResumes) {
  Tap(vocab::name::Playbutton);
  h.StepSeconds(3);
  h.input.focusLost = true;
  h.Step();
  EXPECT_EQ(h.world.TimeScale(), 0);
  // Getting focus back must not resume by itself, so a whole second is run before the pause is
  // checked again.
  h.input.focusGained = true;
  h.StepSeconds(1);
  EXPECT_EQ(h.world.TimeScale(), 0) << "still paused on the pause panel";
  EXPECT_TRUE(Shown("Pausemenu"));
  h.input.keys.Add(Key::Escape);
  h.Step();
  EXPECT_EQ(h.world.TimeScale(), 1);
  // The key is added anew for each press and given its own frame: the first press resumed the
  // level, this one pauses it.
  h.input.keys.Add(Key::Escape);
  h.Step();
  EXPECT_EQ(h.world.TimeScale(), 0) << "Escape pauses a running level";
}

TEST_F(GameFlow, NoPauseOnceTheShipIsLost) {
  Tap(vocab::name::Playbutton);
  h.StepSeconds(3);
  // Set by hand, which spares the test from having to lose the ship in play.
  M().End = true;
  // The tap asserts that the button is still active, so what is tested is the refusal to pause,
  // not a missing button.
  Tap("Pause");
  h.input.keys.Add(Key::Escape);
  h.Step();
  EXPECT_EQ(h.world.TimeScale(), 1);
  EXPECT_FALSE(Shown("Pausemenu"));
}

TEST_F(GameFlow, HomeFromPauseReturnsToTheMenuRunning) {
  Tap(vocab::name::Playbutton);
  h.StepSeconds(2);
  Tap("Pause");
  Tap("Home");
  EXPECT_EQ(h.world.ActiveScene(), vocab::scene::Menu);
  // Pausing set the time scale to 0. Unless leaving restores it, the menu would stand frozen.
  EXPECT_EQ(h.world.TimeScale(), 1);
}

TEST_F(GameFlow, SubPanelsOpenAndCloseByButtonAndEscape) {
  Tap(vocab::name::LevelsButton);
  EXPECT_TRUE(Shown("Levels panel"));
  EXPECT_FALSE(Shown(vocab::name::Playbutton));
  h.input.keys.Add(Key::Escape);
  h.Step();
  EXPECT_FALSE(Shown("Levels panel"));
  EXPECT_TRUE(Shown(vocab::name::Playbutton));
  Tap(vocab::name::SelectPlayerButton);
  h.Step();
  EXPECT_TRUE(Shown("Ships panel"));
  EXPECT_EQ(TextOf("Gem balance"), "Gem Score : 0");
  Tap("Ships close");
  EXPECT_FALSE(Shown("Ships panel"));
  EXPECT_TRUE(Shown(vocab::name::SoundButton));
}

TEST_F(GameFlow, LevelSelectOpensUnlockedLevelsOnly) {
  // With 3 as the highest open level, level 3 must start and level 4 must be refused.
  M().Lock = 3;
  h.world.LoadScene(vocab::scene::Menu);  // the buttons check their lock when they start
  h.Step(2);
  Tap(vocab::name::LevelsButton);
  h.Step();
  EXPECT_FALSE(Shown("Level 3 lock"));
  EXPECT_TRUE(Shown("Level 4 lock"));
  // Cleared so that the exact comparison below sees the lines of the refused tap alone; one extra
  // line would fail it.
  h.log.Clear();
  Tap("Level 4");
  EXPECT_EQ(h.world.ActiveScene(), vocab::scene::Menu);
  EXPECT_EQ(h.log.Lines(), (std::vector<std::string>{"Manage.Lock:3", "Buttonnumber:4"}));
  Tap("Level 3");
  EXPECT_EQ(h.world.ActiveScene(), vocab::scene::Play);
  EXPECT_EQ(M().Level, 3);
}

TEST_F(GameFlow, SoundSwitchTurnsTheMenuMusicOffAndOn) {
  Tap(vocab::name::SoundButton);
  // The field counts the other way from its name: 0 is sound on, 1 is sound off.
  EXPECT_EQ(M().Sound, 1);
  EXPECT_FALSE(h.world.FindComponent<AudioSource>(vocab::name::Menuaudio)->IsPlaying());
  EXPECT_EQ(h.world.FindComponent<Image>("Sound icon")->sprite, "ui-sound-off");
  Tap(vocab::name::SoundButton);
  EXPECT_EQ(M().Sound, 0);
  EXPECT_TRUE(h.world.FindComponent<AudioSource>(vocab::name::Menuaudio)->IsPlaying());
  EXPECT_EQ(h.world.FindComponent<Image>("Sound icon")->sprite, "ui-sound-on");
}

TEST_F(GameFlow, BuyingAShipNeedsItsPriceAndKeepsTheSelection) {
  struct Case {
    int gems;
    bool bought;
  };
  // The price is 100, so the cases stand one gem below it and exactly on it, where 100 - 100
  // leaves 0. The refused case must come first: the bought case ends by storing the selection, and
  // the check for an unstored key would then fail in any later round on the same harness.
  for (const Case c : {Case{99, false}, Case{100, true}}) {
    SCOPED_TRACE(c.gems);
    M().Gem = c.gems;
    M().UnlockPlayer2 = 0;
    M().Player = 1;
    h.world.LoadScene(vocab::scene::Menu);
    h.Step(2);
    Tap(vocab::name::SelectPlayerButton);
    h.Step();
    Tap("Ship 2");
    h.Step();
    EXPECT_EQ(M().Gem, c.bought ? 0 : c.gems);
    EXPECT_EQ(M().UnlockPlayer2, c.bought ? 1 : 0);
    EXPECT_EQ(M().Player, c.bought ? 2 : 1);
    // The default of -1 is no ship's number, so it tells a key that was never stored from any real
    // selection.
    EXPECT_EQ(h.settings.GetInt(vocab::key::Player, -1), -1)
        << "a purchase selects the ship for the run, and stores no selection";
    EXPECT_EQ(Shown("Ship 2 lock"), !c.bought);
    EXPECT_EQ(Shown("Ship 2 price"), !c.bought);
    EXPECT_EQ(TextOf("Gem balance"), "Gem Score : " + std::to_string(c.bought ? 0 : c.gems));
    h.Step();  // the purchase's save
    h.world.LoadScene(vocab::scene::Menu);
    h.Step(2);
    EXPECT_EQ(M().Player, c.bought ? 2 : 1) << "still the ship flown for the rest of the run";
    if (c.bought) {
      Tap(vocab::name::SelectPlayerButton);
      h.Step();
      Tap("Ship 2");  // owned now: choosing it stores it
      h.Step();
      EXPECT_EQ(h.settings.GetInt(vocab::key::Player, -1), 2);
    }
  }
}

// A purchase the player cannot afford does nothing but the click: no other sound plays and
// nothing on the panel moves or changes colour.
TEST_F(GameFlow, AShipTooDearDoesNothingButTheClick) {
  struct Case {
    std::int32_t sound;
    int clicks;  // plays of the click; a press on a locked ship restarts it, so one is heard
  };
  for (const Case c : {Case{0, 2}, Case{1, 0}}) {
    SCOPED_TRACE(c.sound);
    M().Gem = 99;
    M().UnlockPlayer2 = 0;
    M().Sound = c.sound;
    h.world.LoadScene(vocab::scene::Menu);
    h.Step(2);
    Tap(vocab::name::SelectPlayerButton);
    h.Step();
    struct Look {
      Vec3 at;
      Color color;
    };
    // Positions and colours are copied by value before the tap, so later frames cannot change what
    // they are compared with.
    std::map<std::string, Look> before;
    std::map<std::string, int> plays;
    // Entries are keyed by object name. For an object with both a text and an image, the image's
    // colour is the one kept.
    const auto look = [&](std::map<std::string, Look>& into) {
      h.world.ForEachObject([&](const GameObject& o) {
        // the ship panel's rows and the balance
        if (!o.Name().starts_with("Ship") && !o.Name().starts_with("Gem")) return;
        if (const Text* t = o.Get<Text>()) into[o.Name()] = {o.transform.Position(), t->color};
        if (const Image* i = o.Get<Image>()) into[o.Name()] = {o.transform.Position(), i->color};
      });
    };
    const auto count = [&](std::map<std::string, int>& into) {
      h.world.ForEachObject([&](const GameObject& o) {
        if (const AudioSource* a = o.Get<AudioSource>()) into[o.Name()] = a->PlayCount();
      });
    };
    look(before);
    count(plays);
    Tap("Ship 2");
    EXPECT_EQ(M().UnlockPlayer2, 0) << "refused";
    EXPECT_EQ(M().Gem, 99);
    std::map<std::string, int> after;
    count(after);
    // Indexing the earlier counts adds 0 for an unknown name, so a source that first appears after
    // the tap has all its plays counted against it.
    for (const auto& [name, n] : after)
      EXPECT_EQ(n - plays[name], name == vocab::name::Bulletaudio ? c.clicks : 0) << name;
    // Checked on each of 20 frames, so a movement or tint that begins late or soon reverts is
    // caught too.
    for (int frame = 0; frame < 20; ++frame) {
      h.Step();
      std::map<std::string, Look> now;
      look(now);
      for (const auto& [name, was] : before) {
        // Must come before the lookups below, which would otherwise insert a default entry for a
        // vanished object and report a false move.
        ASSERT_TRUE(now.contains(name)) << name;
        EXPECT_EQ(now[name].at, was.at) << name << " moved";
        EXPECT_EQ(now[name].color, was.color) << name << " changed colour";
      }
    }
  }
}

}  // namespace
}  // namespace sw::test

namespace sw::test {
namespace {

TEST_F(GameFlow, PlayStartsAtTheHighestUnlockedLevelWithinOneToThirty) {
  struct Case {
    int lock, level;
  };
  // Below the range 0 and -4 both give level 1, above it 31 gives 30, and 7 and 30 pass unchanged.
  for (const Case c : {Case{0, 1}, Case{-4, 1}, Case{7, 7}, Case{30, 30}, Case{31, 30}}) {
    SCOPED_TRACE(c.lock);
    M().Lock = c.lock;
    h.world.LoadScene(vocab::scene::Menu);
    h.Step(2);
    Tap(vocab::name::Playbutton);
    EXPECT_EQ(M().Level, c.level);
    EXPECT_EQ(h.world.ActiveScene(), vocab::scene::Play);
  }
}

TEST_F(GameFlow, TheWinPanelOfTheLastLevelPutsAgainWhereNextLevelWas) {
  // Kept outside the loop: level 29 fills it, level 30 compares against it, so 29 has to come
  // first.
  UiRect next;  // where "Next level" stands on an ordinary win panel
  for (int level : {29, 30}) {
    SCOPED_TRACE(level);
    Tap(vocab::name::Playbutton);
    // The level is renumbered after the start and the panel spawned directly, so neither level has
    // to be won.
    M().Level = level;
    h.world.Spawn(M().Winmenu, {0, 0, 0});
    h.Step(2);
    EXPECT_EQ(Shown("Next level"), level < 30);
    if (level < 30) next = h.world.FindComponent<Button>("Next level")->rect;
    const UiRect again = h.world.FindComponent<Button>("Again")->rect;
    // On level 29 the two offsets must differ; on level 30 "Again" must have exactly the offset
    // recorded for "Next level".
    EXPECT_EQ(again.offset == next.offset, level >= 30) << "and the panel closes up behind it";
    EXPECT_EQ(TextOf("Level line"), "Level " + std::to_string(level) + " complete");
    // Back to the menu, where the next round finds its Play button.
    Tap("Home");
  }
}

// Level 3's file could not be read, as the manager learns at launch: it bars itself and every
// later level, from every button, however far the player had come.
class DamagedLevel : public GameFlow {
 protected:
  // The base constructor has already opened the menu with an undamaged manager, hence the second
  // load. Progress reaches level 5, but only levels 1 and 2 can be played.
  DamagedLevel() {
    M().Lock = 5;
    M().Playable = 2;
    M().Unplayable = kWhy;
    h.world.LoadScene(vocab::scene::Menu);  // the menu builds and checks against the manager
    h.Step(2);
  }
  static constexpr const char* kWhy =
      "levels/level03.json: bonus_chance: number out of range '1e400'";
};

TEST_F(DamagedLevel, PlayStaysInTheMenuAndNamesTheDamagedLevel) {
  EXPECT_FALSE(Shown("Play notice"));
  // The second press shows that the refusal repeats: the log is cleared each round, so its line
  // must be written again.
  for (int press = 0; press < 2; ++press) {
    h.log.Clear();
    Tap(vocab::name::Playbutton);
    h.Step();
    EXPECT_EQ(h.world.ActiveScene(), vocab::scene::Menu);
    // The notice names the first damaged level, 3, while the log names level 5, the one Play tried
    // to start.
    EXPECT_EQ(TextOf("Play notice"), "LEVEL 3 IS DAMAGED");
    EXPECT_TRUE(h.log.Contains(std::string("level 5 cannot be played: ") + kWhy)) << press;
  }
  h.StepSeconds(2);
  EXPECT_EQ(h.world.ActiveScene(), vocab::scene::Menu) << "no run starts later either";
  EXPECT_TRUE(Shown(vocab::name::Playbutton));
}

TEST_F(DamagedLevel, ItsLevelButtonAndTheLaterOnesKeepTheirLockAndStartNothing) {
  Tap(vocab::name::LevelsButton);
  h.Step();
  // By progress alone levels 3 to 5 would be open; the damage keeps them locked along with level
  // 6.
  for (int level = 1; level <= 6; ++level)
    EXPECT_EQ(Shown("Level " + std::to_string(level) + " lock"), level >= 3) << level;
  EXPECT_FALSE(Shown("Level 5 next")) << "no invitation to a level that cannot start";
  EXPECT_TRUE(Shown("Level 2 won"));
  // Level 3 is the damaged one and 5 merely comes after it. Each logs its own number with the same
  // reason.
  for (int level : {3, 5}) {
    const std::string n = std::to_string(level);
    h.log.Clear();
    Tap("Level " + n);
    h.Step();
    EXPECT_EQ(h.world.ActiveScene(), vocab::scene::Menu) << level;
    EXPECT_TRUE(h.log.Contains("level " + n + " cannot be played: " + kWhy)) << level;
  }
  Tap("Level 2");
  EXPECT_EQ(h.world.ActiveScene(), vocab::scene::Play);
  EXPECT_EQ(M().Level, 2);
}

TEST_F(DamagedLevel, TheWinPanelBeforeItOffersNoNextLevel) {
  struct Case {
    int level;
    bool next;
  };
  // After level 1 comes level 2, which is playable; after level 2 comes the damaged level 3.
  for (const Case c : {Case{1, true}, Case{2, false}}) {
    SCOPED_TRACE(c.level);
    M().Level = c.level;
    h.world.LoadScene(vocab::scene::Play);
    h.Step();
    h.world.Spawn(M().Winmenu, {0, 0, 0});
    h.Step(2);
    EXPECT_EQ(Shown("Next level"), c.next);
    if (c.next) continue;
    Tap("Again");  // stands where "Next level" would, and replays the level won
    h.Step();
    EXPECT_EQ(h.world.ActiveScene(), vocab::scene::Play);
    EXPECT_EQ(M().Level, 2);
    EXPECT_FALSE(Shown("Winmenu"));
  }
}

TEST_F(GameFlow, ShipPanelMarksTheSelectionAndDropsBoughtPriceTags) {
  M().UnlockPlayer2 = 1;
  M().UnlockPlayer4 = 1;
  // Ship 3 is selected without being bought, so the selection mark is tested apart from ownership:
  // it shows its mark, price and lock together.
  M().Player = 3;
  h.world.LoadScene(vocab::scene::Menu);
  h.Step(2);
  Tap(vocab::name::SelectPlayerButton);
  h.Step(2);
  for (int ship = 1; ship <= 5; ++ship) {
    const std::string n = std::to_string(ship);
    EXPECT_EQ(Shown("Ship " + n + " selected"), ship == 3) << ship;
    if (ship == 1) continue;
    // Ships 2 and 4 are bought, which leaves the tags and locks on 3 and 5.
    EXPECT_EQ(Shown("Ship " + n + " price"), ship == 3 || ship == 5) << ship;
    EXPECT_EQ(Shown("Ship " + n + " lock"), ship == 3 || ship == 5) << ship;
  }
  Tap("Ship 4");  // bought already: chosen, nothing charged, selection stored
  EXPECT_EQ(M().Player, 4);
  EXPECT_EQ(h.settings.GetInt(vocab::key::Player, -1), 4);
  EXPECT_TRUE(Shown("Ship 4 selected"));
  EXPECT_FALSE(Shown("Ship 3 selected"));
}

}  // namespace
}  // namespace sw::test

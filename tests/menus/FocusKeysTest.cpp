// Menus by keyboard and pad: the focus's order on every panel, its moves, its presses and when
// it shows, in the real scenes.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdNetwork.h"
#include "content/Scenes.h"
#include "flow/Manage.h"
#include "flow/Vocabulary.h"
#include "menus/FocusKeys.h"
#include "platform/AudioCommand.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"
#include "prefs/Choices.h"
#include "support/Harness.h"
#include "support/RealGame.h"

namespace sw::test {
namespace {

using Names = std::vector<std::string>;
using Way = FocusKeys::Way;

std::string NameOf(const Ref<Button>& b) {
  return b ? b->Object().Name() : "<none>";
}

// The game after its splash, as MenuTest has it, for tables that want a fresh one per row.
struct Game {
  Game() {
    OpenPastSplash(h);
  }

  Manage& M() { return *FindManage(h.world); }
  FocusKeys& Focus() { return *M().Object().Get<FocusKeys>(); }
  // What the screen shows as focused: nothing while the focus is hidden.
  std::string Shown() { return NameOf(h.world.KeyFocus().button); }
  Names Order() {
    Names names;
    for (const FocusKeys::Stop& s : FocusKeys::Reachable(h.world).stops)
      names.push_back(NameOf(s.button));
    return names;
  }

  void Tap(std::string_view name) {
    ASSERT_TRUE(TapButton(h, name, 2)) << "no active button " << name;
  }
  // Keys pressed in one frame and let go in it, then a frame for what they opened to start.
  void Keys(KeyList keys) {
    h.input.keys = std::move(keys);
    h.Step(2);
  }
  void Press(Key key) { Keys({key}); }
  void Play() {
    Tap(vocab::name::Playbutton);
    h.StepSeconds(3);  // the launch: the ship is the player's from here
    ASSERT_EQ(h.world.ActiveScene(), vocab::scene::Play);
  }
  int Clicks() {
    int n = 0;
    for (const AudioCommand& c : h.world.AudioCommands())
      n += c.kind == AudioCommand::Kind::Play && c.clip == "click" ? 1 : 0;
    return n;
  }

  Harness h;
  std::unique_ptr<ads::InterstitialAd> ad;  // goes before the world it lives in
};

Names Range(const std::string& prefix, int from, int to) {
  Names names;
  for (int i = from; i <= to; ++i) names.push_back(prefix + std::to_string(i));
  return names;
}
Names Then(Names names, const Names& more) {
  names.insert(names.end(), more.begin(), more.end());
  return names;
}

// Every panel in reading order, its first button focused as the panel comes (the key that shows
// the focus moves nothing), Right walking them all and stopping at the last, Left all the way
// back.
TEST(FocusOrder, EveryPanelInReadingOrderFromItsFirstButton) {
  const struct {
    const char* panel;
    std::function<void(Game&)> open;
    Names order;
  } cases[] = {
      {"main menu",
       [](Game&) {},
       {"Playbutton", "Levels-button", "Select-player-button", "Settings-button", "Sound-button",
        "Records-button", "Exit-button"}},
      {"level grid", [](Game& g) { g.Tap(vocab::name::LevelsButton); },
       Then(Range("Level ", 1, 30), {"Levels close"})},
      {"ship panel", [](Game& g) { g.Tap(vocab::name::SelectPlayerButton); },
       Then(Range("Ship ", 1, 5), {"Ships close"})},
      {"records panel", [](Game& g) { g.Tap("Records-button"); }, {"Records close"}},
      {"pause panel",
       [](Game& g) {
         g.Play();
         g.Tap("Pause");
       },
       {"Resume", "Pause settings", "Home"}},
      {"settings panel",
       [](Game& g) { g.Tap("Settings-button"); },
       {"Settings music down", "Settings music up", "Settings effects down", "Settings effects up",
        "Settings sound", "Settings shake", "Settings flashes", "Settings finger gap down",
        "Settings finger gap up", "Settings slower game", "Settings continue", "Settings close"}},
      {"win panel",
       [](Game& g) {
         g.Play();
         g.M().Endgame();
         for (int i = 0; i < 60 * 5 && !g.h.world.Find(vocab::name::Winmenu); ++i) g.h.Step();
         g.h.Step();
       },
       {"Next level", "Again", "Home"}},
      {"lose panel",
       [](Game& g) {
         g.Play();
         g.M().Losegame();
         g.h.StepSeconds(2);
       },
       {"Again", "Home"}},
      {"lose panel offering a continue",
       [](Game& g) {
         g.h.world.GetSettings().SetInt(prefs::kContinues.key, 1);
         g.Play();
         g.M().Losegame();
         g.h.StepSeconds(2);
       },
       {"Continue", "Again", "Home"}},
      {"an interstitial over the menu",
       [](Game& g) {
         ads::NetworkOf(g.h.world).Configure(ads::Fill::Fill, 0);
         g.ad = std::make_unique<ads::InterstitialAd>(ads::NetworkOf(g.h.world),
                                                      "sim-app-pub-1234567890123456/1234567890");
         g.ad->LoadAd({});
         g.h.Step(2);
         g.ad->Show();
         g.h.Step(2);
       },
       {std::string(ads::kCloseObject)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.panel);
    Game g;
    c.open(g);
    ASSERT_EQ(g.Order(), c.order);
    EXPECT_EQ(g.Shown(), "<none>") << "hidden until a key is used";
    g.Press(Key::Right);
    EXPECT_EQ(g.Shown(), c.order.front());
    Names walked{g.Shown()};
    for (std::size_t i = 1; i < c.order.size(); ++i) {
      g.Press(Key::Right);
      walked.push_back(g.Shown());
    }
    EXPECT_EQ(walked, c.order);
    g.Press(Key::Right);
    EXPECT_EQ(g.Shown(), c.order.back()) << "no wrapping round";
    for (std::size_t i = 1; i < c.order.size(); ++i) g.Press(Key::Left);
    EXPECT_EQ(g.Shown(), c.order.front());
  }
}

// Up and Down: the nearest button of the row above or below; Left and Right on through the rows.
TEST(FocusOrder, UpAndDownGoToTheNearestButtonOfTheNextRow) {
  const struct {
    const char* where;
    std::function<void(Game&)> open;
    std::vector<std::pair<Key, const char*>> moves;  // key, where the focus is after it
  } cases[] = {
      {"main menu",
       [](Game&) {},
       {{Key::Down, "Playbutton"},  // shows the focus only
        {Key::Down, "Levels-button"},
        {Key::Down, "Select-player-button"},
        {Key::Down, "Settings-button"},
        {Key::Down, "Records-button"},  // the nearest of the bottom row
        {Key::Down, "Records-button"},
        {Key::Left, "Sound-button"},
        {Key::Up, "Settings-button"},
        {Key::Up, "Select-player-button"},
        {Key::Up, "Levels-button"},
        {Key::Up, "Playbutton"},
        {Key::Up, "Playbutton"}}},
      {"level grid",
       [](Game& g) { g.Tap(vocab::name::LevelsButton); },
       {{Key::Up, "Level 1"},
        {Key::Down, "Level 6"},
        {Key::Right, "Level 7"},
        {Key::Down, "Level 12"},
        {Key::Left, "Level 11"},
        {Key::Left, "Level 10"},  // back along reading order, into the row above
        {Key::Down, "Level 15"},
        {Key::Down, "Level 20"},
        {Key::Down, "Level 25"},
        {Key::Down, "Level 30"},
        {Key::Down, "Levels close"},
        {Key::Up, "Level 28"},  // the middle column lies over BACK
        {Key::Down, "Levels close"},
        {Key::Down, "Levels close"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    Game g;
    c.open(g);
    for (const auto& [key, after] : c.moves) {
      SCOPED_TRACE(KeyName(key));
      g.Press(key);
      EXPECT_EQ(g.Shown(), after);
    }
  }
}

// The pad's d-pad steps as the arrows do; its stick steps when pushed past the dead zone, and a
// held way steps again after the delay, then at the steady pace, until it is let go.
TEST(FocusOrder, ThePadsDpadAndStickStepAndAHeldWayRepeats) {
  // The README's pace, in frames of 1/60 s: again after 0.4 s, then every 0.13 s. Pinned here so
  // that a changed pace fails rather than moving the test with it.
  constexpr std::uint64_t kRepeatDelay = 24;
  constexpr std::uint64_t kRepeatEvery = 8;
  Game g;
  g.Tap(vocab::name::LevelsButton);
  g.h.input.pads = {PadState{.id = 3}};
  g.Press(Key::PadDown);  // shows
  EXPECT_EQ(g.Shown(), "Level 1");
  g.Press(Key::PadRight);
  EXPECT_EQ(g.Shown(), "Level 2");

  auto tilt = [&](float y, std::uint64_t frames) {
    for (std::uint64_t i = 0; i < frames; ++i) {
      g.h.input.pads = {PadState{.id = 3}};
      g.h.input.pads[0].axes[static_cast<std::size_t>(PadAxis::LeftY)] = y;
      g.h.Step();
    }
  };
  tilt(FocusKeys::kStickDeadZone * 0.8f, 60);
  EXPECT_EQ(g.Shown(), "Level 2") << "inside the dead zone";
  tilt(0.9f, 1);
  EXPECT_EQ(g.Shown(), "Level 7") << "a push steps at once";
  tilt(0.9f, kRepeatDelay - 1);
  EXPECT_EQ(g.Shown(), "Level 7") << "not yet again";
  tilt(0.9f, 1);
  EXPECT_EQ(g.Shown(), "Level 12");
  tilt(0.9f, kRepeatEvery - 1);
  EXPECT_EQ(g.Shown(), "Level 12") << "not yet at the steady pace";
  tilt(0.9f, 1);
  EXPECT_EQ(g.Shown(), "Level 17");
  tilt(0, 1);
  tilt(-0.9f, 1);
  EXPECT_EQ(g.Shown(), "Level 12") << "let go and pushed up";

  // A held arrow, as a window reports it: pressed once, then held.
  g.h.input.keys = {Key::Left};
  g.h.input.held = {Key::Left};
  g.h.Step();
  EXPECT_EQ(g.Shown(), "Level 11");
  for (std::uint64_t i = 0; i < kRepeatDelay; ++i) {
    g.h.input.held = {Key::Left};
    g.h.Step();
  }
  EXPECT_EQ(g.Shown(), "Level 10");
}

TEST(FocusPress, EnterSpaceAndPadAPressTheFocusedButtonAsATapWould) {
  for (const Key key : {Key::Return, Key::KeypadEnter, Key::Space, Key::PadA}) {
    SCOPED_TRACE(KeyName(key));
    Game g;
    g.Press(key);
    EXPECT_EQ(g.Shown(), "Playbutton");
    EXPECT_EQ(g.h.world.ActiveScene(), vocab::scene::Menu) << "the key that shows presses nothing";
    g.h.input.keys = {key};
    g.h.Step();
    EXPECT_EQ(g.Clicks(), 1) << "the button's own click";
    EXPECT_EQ(g.h.world.ActiveScene(), vocab::scene::Play);
    EXPECT_EQ(g.M().Level, 1);
  }
}

// Through the level grid: a locked level clicks and stays, as a tap on it does; an open one
// starts.
TEST(FocusPress, ALevelCellPressedByKeysKeepsTheGridsRules) {
  Game g;
  g.Keys({Key::Down});
  g.Keys({Key::Down});
  const Ref<Button> levels = g.h.world.FindComponent<Button>(vocab::name::LevelsButton);
  g.h.input.keys = {Key::Return};
  g.h.Step();
  EXPECT_EQ(levels->clickedFrame, g.h.world.FrameCount()) << "the press's feedback";
  g.h.Step();
  ASSERT_TRUE(g.h.world.Find("Levels panel"));
  EXPECT_EQ(g.Shown(), "Level 1") << "the panel's first button";
  g.Keys({Key::Right});
  g.Keys({Key::Return});
  EXPECT_EQ(g.h.world.ActiveScene(), vocab::scene::Menu) << "level 2 is locked";
  EXPECT_EQ(g.Shown(), "Level 2");
  g.Keys({Key::Left});
  g.Keys({Key::Space});
  EXPECT_EQ(g.h.world.ActiveScene(), vocab::scene::Play);
  EXPECT_EQ(g.M().Level, 1);
}

// Escape and the pad's B close a sub-panel; the focus goes back to the button that opened it.
TEST(FocusBack, EscapeAndPadBCloseAPanelAndTheFocusReturnsWhereItWas) {
  for (const Key back : {Key::Escape, Key::PadB}) {
    SCOPED_TRACE(KeyName(back));
    Game g;
    g.Keys({Key::Down});
    g.Keys({Key::Down});
    g.Keys({Key::Down});
    ASSERT_EQ(g.Shown(), "Select-player-button");
    g.Keys({Key::PadA});
    ASSERT_TRUE(g.h.world.Find("Ships panel"));
    EXPECT_EQ(g.Shown(), "Ship 1");
    g.Keys({back});
    EXPECT_FALSE(g.h.world.Find("Ships panel"));
    EXPECT_EQ(g.Shown(), "Select-player-button");
  }
}

// In a level B resumes from the pause panel, as Escape does, and pauses nothing in flight: Start
// and Escape pause.
TEST(FocusBack, InALevelBResumesButOnlyEscapeStartAndPPause) {
  Game g;
  g.Play();
  g.Keys({Key::PadB});
  EXPECT_EQ(g.h.world.TimeScale(), 1) << "B in flight";
  EXPECT_FALSE(g.h.world.Find(vocab::name::Pausemenu));
  for (const Key pause : {Key::Escape, Key::PadStart, Key::P}) {
    SCOPED_TRACE(KeyName(pause));
    g.Keys({pause});
    ASSERT_TRUE(g.h.world.Find(vocab::name::Pausemenu));
    EXPECT_EQ(g.Shown(), "Resume") << "a key paused: the focus is on the panel";
    g.Keys({Key::PadB});
    EXPECT_EQ(g.h.world.TimeScale(), 1);
    EXPECT_FALSE(g.h.world.Find(vocab::name::Pausemenu));
  }
  g.Keys({Key::Escape});
  g.h.input.keys = {Key::PadB, Key::PadStart};  // both at once: one press of resume
  g.h.Step();
  EXPECT_EQ(g.Clicks(), 1);
  EXPECT_EQ(g.h.world.TimeScale(), 1);
  g.h.Step();
  EXPECT_FALSE(g.h.world.Find(vocab::name::Pausemenu));
}

TEST(FocusShown, APointerPressHidesItAndAKeyShowsItWhereItWas) {
  Game g;
  g.Tap(vocab::name::LevelsButton);
  g.Tap("Levels close");
  EXPECT_EQ(g.Shown(), "<none>") << "a pointer player never sees it";
  g.Keys({Key::Down});
  g.Keys({Key::Down});
  EXPECT_EQ(g.Shown(), "Levels-button");
  EXPECT_TRUE(g.Focus().Shown());
  // A press where there is no button.
  g.h.Press({540, 1800});
  g.h.Lift({540, 1800});
  g.h.Step();
  EXPECT_EQ(g.Shown(), "<none>");
  EXPECT_FALSE(g.Focus().Shown());
  g.Keys({Key::Up});
  EXPECT_EQ(g.Shown(), "Levels-button") << "shown again where it was, not moved";
}

// Flown by the arrows the ship moves, and no key presses a button (the pause button is on
// screen); the panel a key player meets next has the focus on it.
TEST(FocusShown, InFlightTheKeysFlyAndPressNothing) {
  Game g;
  g.Play();
  const float x = g.M().Myplayer->transform.Position().x;
  for (int i = 0; i < 30; ++i) {
    g.h.input.keys = {Key::Return, Key::Space, Key::PadA, Key::Down, Key::Up};
    g.h.input.held = {Key::Right};
    g.h.Step();
  }
  EXPECT_GT(g.M().Myplayer->transform.Position().x, x + 1) << "the arrows flew the ship";
  EXPECT_EQ(g.h.world.TimeScale(), 1);
  EXPECT_FALSE(g.h.world.Find(vocab::name::Pausemenu));
  EXPECT_EQ(g.Shown(), "<none>");
  g.M().Losegame();
  g.h.StepSeconds(2);
  ASSERT_TRUE(g.h.world.Find(vocab::name::Losemenu));
  EXPECT_EQ(g.Shown(), "Again");
  g.Keys({Key::Down});
  EXPECT_EQ(g.Shown(), "Home");
  g.Keys({Key::Return});
  EXPECT_EQ(g.h.world.ActiveScene(), vocab::scene::Menu);
}

// The rules over a panel of its own: what lies under a screen-wide button that acts on nothing
// is out of reach unless on a higher layer; a small one covers nothing; buttons that cannot be
// pressed, or are hidden, are left out; rows hold buttons of different heights.
TEST(FocusReach, OnlyButtonsATapCouldPressInRowsFromTheTop) {
  Harness h;
  const UiRect screenWide{.anchor = {0.5f, 0.5f}, .offset = {}, .size = {8000, 8000}, .layer = 0};
  auto button = [&](const std::string& name, Vec2 at, Vec2 size, int layer = 0) {
    ObjectRef o = h.world.Create(name);
    return &o->Add<Button>(
        UiRect{.anchor = {0.5f, 0.5f}, .offset = at, .size = size, .layer = layer}, [] {});
  };
  h.Build([&](World& w) {
    button("under", {0, 0}, {200, 100});
    button("over on a layer", {300, -400}, {200, 100}, 1);
    w.Create("cover")->Add<Button>(screenWide, nullptr);
    button("tall", {-300, -400}, {200, 200});
    button("short beside it", {0, -380}, {150, 60});
    button("below", {0, 200}, {200, 100});
    button("dimmed", {0, 400}, {200, 100})->interactable = false;
    button("hidden", {0, 500}, {200, 100})->Object().SetActive(false);
    w.Create("small")->Add<Button>(
        UiRect{.anchor = {0.5f, 0.5f}, .offset = {0, 600}, .size = {50, 50}, .layer = 0}, nullptr);
    return ObjectRef();
  });
  h.Step();
  const FocusKeys::Screen s = FocusKeys::Reachable(h.world);
  Names names;
  std::vector<int> rows;
  for (const FocusKeys::Stop& stop : s.stops) {
    names.push_back(NameOf(stop.button));
    rows.push_back(stop.row);
  }
  EXPECT_TRUE(s.covered);
  EXPECT_EQ(NameOf(s.cover->GetRef<Button>()), "cover");
  EXPECT_EQ(names, (Names{"tall", "short beside it", "over on a layer", "below"}));
  EXPECT_EQ(rows, (std::vector<int>{0, 0, 0, 1}));
  EXPECT_EQ(FocusKeys::Next(s.stops, 3, Way::Up), 1u) << "nearest above";
  EXPECT_EQ(FocusKeys::Next(s.stops, 0, Way::Down), 3u);
  EXPECT_EQ(FocusKeys::Next(s.stops, 3, Way::Down), 3u) << "nothing below";
}

}  // namespace
}  // namespace sw::test

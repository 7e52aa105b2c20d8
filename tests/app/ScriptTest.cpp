/*
 * Tests scripts that stand in for a player, from their text to the frames they produce. Parsing
 * turns each line into a command, or refuses the script with one error that names the line.
 * Playing wraps an inner backend: a frame is gathered from the inner input first, then the script
 * lines that have come due add to it, and then the world steps. Headless time runs at 60 frames a
 * second and frame n stands for n / 60 s, so a line at 0.5 lands in frame 30 and a line at 0 in
 * frame 1. With a real-time backend the script follows that backend's clock instead. Pad lines
 * take a longer way round: they change the backend's controllers, and the change comes back in the
 * next frame gathered.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/Script.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Ui.h"
#include "platform/headless/HeadlessBackend.h"
#include "support/Harness.h"
#include "support/KeyNames.h"

namespace sw::test {
namespace {

using Kind = PointerEvent::Kind;
using Verb = ScriptCommand::Verb;

// Gives no input of its own, or a clock that the test sets, when real-time.
struct Quiet final : Backend {
  // The frame is cleared first because tests pass the same InputFrame in again. Without that, a
  // key from one gather would still be there in the next.
  void Gather(InputFrame& f) override {
    f.Clear();
    if (!key.empty()) f.keys.AddNamed(key);
  }
  void Present(World&) override {}
  // Chooses the script's clock: when true, time comes from Now(); when false, from the frames of
  // the world.
  bool Realtime() const override { return realtime; }
  double Now() const override { return clock; }

  bool realtime = false;
  double clock = 0;
  // Read anew at each Gather, so a test may set it after the script has been built.
  std::string key;  // by name, sent every frame, to show the script adds to the inner input
};

// Takes only scripts that should parse. A refused one fails the test with the parser's message,
// and an empty script is handed back so that the caller can go on without touching an empty
// optional.
Script Parse(std::string_view text) {
  std::string error;
  std::optional<Script> script = ParseScript(text, error);
  EXPECT_TRUE(script) << error;
  return script ? *script : Script();
}

// A script played over a quiet headless backend, frame by frame.
struct Playback {
  // Members are built in the order they are declared, so h and inner exist by the time input is
  // given them. Keep input last.
  explicit Playback(std::string_view text) : input(h.world, inner, Parse(text)) {}

  // Gathers before stepping, so the world steps on the very frame that is returned. Each call
  // moves headless time on by one frame.
  InputFrame Frame() {
    InputFrame f;
    input.Gather(f);
    h.world.Step(f);
    return f;
  }
  // Frames until the first with pointer events, returning its 1-based number.
  int FirstPointerFrame(int limit = 600) {
    // Counts from this call, not from the start of the script; the two agree only on a fresh
    // Playback. The frame found has been played already, and its events are not handed back.
    for (int n = 1; n <= limit; ++n)
      if (!Frame().pointer.empty()) return n;
    // Frames count from 1, so 0 can only mean that none within the limit had a pointer event.
    return 0;
  }

  Harness h;
  Quiet inner;
  ScriptedInput input;
};

TEST(ScriptParse, ReadsEveryKindOfLine) {
  const Script s = Parse(
      "# warm up\n"
      "\n"
      "0 tap 540 1200\n"
      "  # indented comment\n"
      "1.25 tap Level 3\r\n"
      "1.25 drag 10 20 30 40 0.5\n"
      "2 key Left Shift\n"
      "3e0 focus off\n"
      "3.5 focus on\n"
      "4 tap Levels-button");
  // Ten lines give seven commands: two comments, one of them indented, and a blank line give none.
  ASSERT_EQ(s.commands.size(), 7u);
  const ScriptCommand& tap = s.commands[0];
  EXPECT_EQ(tap.verb, Verb::Tap);
  EXPECT_EQ(tap.line, 3);
  EXPECT_EQ(tap.from, (Vec2{540, 1200}));

  EXPECT_EQ(s.commands[1].verb, Verb::TapName);
  // The name is the rest of the line, inner space and digit included, but without the carriage
  // return of a Windows line ending. "Level" is no number, so the tap is by name and not by
  // coordinates.
  EXPECT_EQ(s.commands[1].name, "Level 3");
  EXPECT_EQ(s.commands[1].seconds, 1.25);
  EXPECT_EQ(s.commands[1].line, 5);

  const ScriptCommand& drag = s.commands[2];
  EXPECT_EQ(drag.verb, Verb::Drag);
  EXPECT_EQ(drag.from, (Vec2{10, 20}));
  EXPECT_EQ(drag.to, (Vec2{30, 40}));
  EXPECT_EQ(drag.duration, 0.5);

  EXPECT_EQ(s.commands[3].verb, Verb::Key);
  EXPECT_EQ(s.commands[3].name, "Left Shift");
  EXPECT_EQ(s.commands[4].verb, Verb::Focus);
  EXPECT_FALSE(s.commands[4].focusOn);
  // Written as 3e0: times may have an exponent.
  EXPECT_EQ(s.commands[4].seconds, 3.0);
  EXPECT_TRUE(s.commands[5].focusOn);
  // The last line has no newline after it and must still be read.
  EXPECT_EQ(s.commands[6].name, "Levels-button");

  // A script with no commands is valid, not an error; Parse would fail the test otherwise.
  EXPECT_TRUE(Parse("").commands.empty());
  EXPECT_TRUE(Parse("# nothing\n\n").commands.empty());

  // The ends of the ranges are still taken.
  const Script edges = Parse("1000000 drag -1000000 1000000 0 0 1000000");
  ASSERT_EQ(edges.commands.size(), 1u);
  EXPECT_EQ(edges.commands[0].seconds, 1e6);
  // A million is below 2^24, so a float holds it exactly and the comparison needs no tolerance.
  EXPECT_EQ(edges.commands[0].from, (Vec2{-1e6f, 1e6f}));
  EXPECT_EQ(edges.commands[0].duration, 1e6);
}

TEST(ScriptParse, RejectsBadLinesNamingThem) {
  struct Case {
    std::string text;
    std::string error;
  };
  // The line number is that of the bad line, blank lines and comments counted: in "2 tap 1 2\n\n1
  // tap 1 2" it is 3. Quoted text stops after 40 characters, so 41 letters come out as 40 and
  // "...". The sign is looked at before the size for times and durations: -1e400 is called
  // negative, while 1e400 is out of range. Coordinates may be negative, so there -1e400 is out of
  // range. 3e38 would fit in a float and is still refused, as the limit is a million.
  const Case cases[] = {
      {"0 jump 1 2", "script line 1: unknown command 'jump'"},
      {"# c\nsoon tap 1 2", "script line 2: bad time 'soon'"},
      {"-1 tap 1 2", "script line 1: negative time -1"},
      {"2 tap 1 2\n\n1 tap 1 2", "script line 3: time goes backwards (1 after 2)"},
      {"1", "script line 1: missing command after the time"},
      {"1 tap", "script line 1: tap needs X Y or an object name"},
      {"1 tap 5", "script line 1: tap needs X Y or an object name"},
      {"1 tap 5 6 7", "script line 1: tap needs X Y or an object name"},
      {"1 tap 5 six", "script line 1: bad number 'six'"},
      {"1 drag 1 2 3 4", "script line 1: drag needs X1 Y1 X2 Y2 DURATION"},
      {"1 drag 1 2 3 x 1", "script line 1: bad number 'x'"},
      {"1 drag 1 2 3 4 -0.5", "script line 1: negative drag duration -0.5"},
      {"1 key", "script line 1: key needs a key name"},
      {"1 focus", "script line 1: focus needs off or on"},
      {"1 focus maybe", "script line 1: focus needs off or on"},
      {"1 focus on now", "script line 1: focus needs off or on"},
      {"inf tap 1 2", "script line 1: bad time 'inf'"},
      {"1.5.2 tap 1 2", "script line 1: bad time '1.5.2'"},
      // The player's text is quoted escaped and cut short, wherever it is quoted.
      {"0 \x1b[2Jjump", "script line 1: unknown command '\\x1b[2Jjump'"},
      {"\xff tap 1 2", "script line 1: bad time '\\xff'"},
      {"1 tap 5 'six'", "script line 1: bad number '\\'six\\''"},
      {"1 drag 1 2 3 4\\ 1", "script line 1: bad number '4\\\\'"},
      {"0 " + std::string(41, 'j'),
       "script line 1: unknown command '" + std::string(40, 'j') + "...'"},
      // Numbers a float or a double cannot hold, and infinities, are refused where they stand
      // rather than turning into infinite points or an object's name.
      {"1 tap 1e39 5", "script line 1: coordinate 1e39 out of range (-1000000 to 1000000)"},
      {"0 tap 1 2\n1 tap 540 1e400",
       "script line 2: coordinate 1e400 out of range (-1000000 to 1000000)"},
      {"1 tap -1e400 5", "script line 1: coordinate -1e400 out of range (-1000000 to 1000000)"},
      {"1 tap " + std::string(400, '8') + " 5",
       "script line 1: coordinate " + std::string(40, '8') +
           "... out of range (-1000000 to 1000000)"},
      {"1 tap inf 5", "script line 1: bad number 'inf'"},
      {"1 tap 5 nan", "script line 1: bad number 'nan'"},
      {"1 drag 1 2 3e38 4 0.5", "script line 1: coordinate 3e38 out of range (-1000000 to 1000000)"},
      {"1 drag -inf 2 3 4 1", "script line 1: bad number '-inf'"},
      {"1 drag 1 2 3 4 inf", "script line 1: bad number 'inf'"},
      {"1 drag 1 2 3 4 1e400", "script line 1: drag duration 1e400 out of range (0 to 1000000)"},
      {"1 drag 1 2 3 4 -1e400", "script line 1: negative drag duration -1e400"},
      {"1e400 tap 1 2", "script line 1: time 1e400 out of range (0 to 1000000)"},
      {"# c\n2e6 tap 1 2", "script line 2: time 2e6 out of range (0 to 1000000)"},
      {"-1e400 tap 1 2", "script line 1: negative time -1e400"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseScript(c.text, error)) << c.text;
    // The whole message is compared, so a change of wording in the parser has to be made here too.
    EXPECT_EQ(error, c.error) << c.text;
  }
}

TEST(ScriptParse, LoadNamesAMissingFile) {
  std::string error;
  EXPECT_FALSE(LoadScript("no-such-dir/none.script", error));
  // The end of the message is the system's own text for a file that does not exist.
  EXPECT_EQ(error, "cannot read script 'no-such-dir/none.script': No such file or directory");
}

TEST(ScriptTiming, HeadlessLinesLandInTheFrameWhoseTimeReachesThem) {
  Playback q("0.5 tap 10 20\n0.5 tap 30 40\n0.5 key Escape\n1 tap 1 1");
  // Frame 29 stands for 29 / 60 = 0.483 s, still short of 0.5.
  for (int n = 1; n < 30; ++n) ASSERT_TRUE(q.Frame().pointer.empty()) << n;
  const InputFrame f = q.Frame();
  // Two taps of two events each. A tap presses and releases within one frame, and lines due
  // together keep the order of the script, so the first finger is up before the second goes down.
  ASSERT_EQ(f.pointer.size(), 4u);
  EXPECT_EQ(f.pointer[0].kind, Kind::Down);
  EXPECT_EQ(f.pointer[0].screen, (Vec2{10, 20}));
  EXPECT_EQ(f.pointer[1].kind, Kind::Up);
  EXPECT_EQ(f.pointer[1].screen, (Vec2{10, 20}));
  EXPECT_EQ(f.pointer[2].kind, Kind::Down);
  EXPECT_EQ(f.pointer[2].screen, (Vec2{30, 40}));
  EXPECT_EQ(f.pointer[3].kind, Kind::Up);
  EXPECT_EQ(f.keys, KeyList{Key::Escape});
  // The tap at 1 s is still to come.
  EXPECT_FALSE(q.input.Done());
  for (int n = 31; n < 60; ++n) ASSERT_TRUE(q.Frame().pointer.empty()) << n;
  // Frame 60 is 60 / 60 = 1 s, when the last tap brings its press and its release.
  EXPECT_EQ(q.Frame().pointer.size(), 2u);
  EXPECT_TRUE(q.input.Done());
  EXPECT_EQ(q.input.LastLineSeconds(), 1.0);
}

// The world is never stepped here, so only the inner clock can bring the second line.
TEST(ScriptTiming, RealTimeCountsFromTheFirstGather) {
  Harness h;
  Quiet inner;
  inner.realtime = true;
  // Starts far from zero: if the script took the clock's reading as its own time, both lines would
  // be due at once.
  inner.clock = 100;
  ScriptedInput input(h.world, inner, Parse("0 key A\n0.25 key B"));
  InputFrame f;
  input.Gather(f);
  EXPECT_EQ(f.keys, KeyList{Key::A});
  // 0.2 s after the first gather, so the line at 0.25 must wait. The empty key list also shows
  // that A was pressed for one frame only.
  inner.clock = 100.2;
  input.Gather(f);
  EXPECT_TRUE(f.keys.empty());
  // 100.25 and 0.25 are exact in binary, so the difference reaches the line's time exactly, with
  // no rounding to leave it just short.
  inner.clock = 100.25;
  input.Gather(f);
  EXPECT_EQ(f.keys, KeyList{Key::B});
  EXPECT_TRUE(input.Done());
}

TEST(ScriptDrag, MovesInAStraightLineOverItsDuration) {
  Playback p("0.5 drag 0 0 300 600 0.5");
  // The press comes at 0.5 s, frame 30; half a second more is 30 frames, so the release is due in
  // frame 60.
  ASSERT_EQ(p.FirstPointerFrame(), 30);
  // FirstPointerFrame consumed the press frame; the rest follows frame by frame.
  std::vector<Vec2> moves;
  int frames = 0;
  InputFrame f;
  do {
    f = p.Frame();
    ++frames;
    // Asserted, not expected, because the next lines read pointer[0].
    ASSERT_FALSE(f.pointer.empty()) << "a move every frame";
    EXPECT_EQ(f.pointer[0].kind, Kind::Move);
    moves.push_back(f.pointer[0].screen);
    // Ends the loop if the release never comes.
    ASSERT_LE(frames, 60);
  } while (f.pointer.size() == 1);
  EXPECT_EQ(frames, 30) << "released half a second after the press";
  // The last frame moves to the end point and then releases there.
  ASSERT_EQ(f.pointer.size(), 2u);
  EXPECT_EQ(f.pointer[1].kind, Kind::Up);
  EXPECT_EQ(f.pointer[1].screen, (Vec2{300, 600}));
  // One frame is 1/30 of the drag: 300 / 30 = 10 across and 600 / 30 = 20 down.
  EXPECT_NEAR(moves.front().x, 10, 1e-3);
  EXPECT_NEAR(moves.front().y, 20, 1e-3);
  // The last move is on the end point exactly, though the points on the way are only checked to a
  // tolerance.
  EXPECT_EQ(moves.back(), (Vec2{300, 600}));
  for (const Vec2& m : moves) EXPECT_NEAR(m.y, 2 * m.x, 1e-3) << "on the line";
  EXPECT_TRUE(std::is_sorted(moves.begin(), moves.end(), [](Vec2 a, Vec2 b) { return a.x < b.x; }));
  EXPECT_TRUE(p.input.Done());
}

TEST(ScriptDrag, PressFrameAndLaterLines) {
  {
    // A line due during a drag waits for the release: one finger.
    Playback p("0 drag 0 0 60 0 0.1\n0 tap 5 5");
    // Frame 1 of a drag that takes 0.1 s, which is 6 frames: the press alone.
    InputFrame f = p.Frame();
    ASSERT_EQ(f.pointer.size(), 1u);
    EXPECT_EQ(f.pointer[0].kind, Kind::Down);
    EXPECT_EQ(f.pointer[0].screen, (Vec2{0, 0}));
    // Frames 2 to 6 carry one move each. The tap has been due since frame 1 and must not show yet.
    for (int n = 0; n < 5; ++n) ASSERT_EQ(p.Frame().pointer.size(), 1u);
    f = p.Frame();
    // Frame 7 has the drag's last move and release, then the waiting tap's press and release,
    // which gives 2 + 2 = 4 events.
    ASSERT_EQ(f.pointer.size(), 4u);
    EXPECT_EQ(f.pointer[1].kind, Kind::Up);
    EXPECT_EQ(f.pointer[2].kind, Kind::Down);
    EXPECT_EQ(f.pointer[2].screen, (Vec2{5, 5}));
    EXPECT_TRUE(p.input.Done());
  }
  {
    // A drag of zero duration is allowed and is over within its first frame, released at the end
    // point and not where it was pressed.
    Playback p("0 drag 1 2 3 4 0");
    const InputFrame f = p.Frame();
    ASSERT_EQ(f.pointer.size(), 3u);
    EXPECT_EQ(f.pointer[0].kind, Kind::Down);
    EXPECT_EQ(f.pointer[2].kind, Kind::Up);
    EXPECT_EQ(f.pointer[2].screen, (Vec2{3, 4}));
    EXPECT_TRUE(p.input.Done());
  }
}

TEST(ScriptTapName, ClicksTheNamedButtonOnce) {
  // The script exists before the button: names are looked up when the line runs.
  Playback p("0.1 tap Levels-button");
  int clicks = 0;
  p.h.Build([&](World& w) {
    ObjectRef o = w.Create("Levels-button");
    o->Add<Button>(UiRect{{0.2f, 0.8f}, {}, {300, 120}}, [&] { ++clicks; });
    return o;
  });
  p.h.Step();
  // The line runs in frame 6, at 0.1 s; the frames after it would show a second click.
  for (int n = 0; n < 30; ++n) p.Frame();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(p.input.Done());
  EXPECT_FALSE(p.input.Failed());
}

TEST(ScriptTapName, PressesANamedColliderThroughTheCamera) {
  Playback p("0 tap Level 3");
  std::vector<std::string> journal;
  p.h.Build([&](World& w) {
    w.Create("Camera")->Add<Camera>();
    // Two colliders set apart on either side, so a tap sent to the wrong place or to the wrong
    // name shows in the journal.
    for (auto [name, x] : {std::pair{"Level 2", -3.0f}, std::pair{"Level 3", 3.0f}}) {
      ObjectRef o = w.Create(name);
      o->transform.SetPosition({x, -4, 0});
      o->Add<BoxCollider>(Vec2{1, 1});
      o->Add<Probe>(journal, name);
    }
    return ObjectRef();
  });
  p.h.Step();
  // Drops what the probes wrote while the scene was set up, so that what is found below comes from
  // the tap.
  journal.clear();
  p.Frame();
  EXPECT_NE(std::find(journal.begin(), journal.end(), "Level 3:release"), journal.end());
  EXPECT_EQ(std::find(journal.begin(), journal.end(), "Level 2:release"), journal.end());
}

TEST(ScriptTapName, AMissingNameStopsTheScript) {
  Playback p("0 key A\n0.5 tap Nowhere\n1 key B");
  p.h.Build([](World& w) {
    ObjectRef hidden = w.Create("Nowhere");
    hidden->Add<Button>();
    hidden->SetActive(false);  // inactive objects cannot be tapped
    return hidden;
  });
  // 90 frames are 1.5 s, well past the line at 1 s, so B would have been pressed had the script
  // gone on after its failure.
  for (int n = 0; n < 90; ++n) {
    const InputFrame f = p.Frame();
    EXPECT_TRUE(f.pointer.empty());
    EXPECT_FALSE(f.keys.Has(Key::B));
  }
  EXPECT_TRUE(p.input.Failed());
  // A script that failed is not done: a caller that waits for Done() alone would wait for ever.
  EXPECT_FALSE(p.input.Done());
  EXPECT_EQ(p.input.Error(), "script line 2: no active object named 'Nowhere'");
}

TEST(ScriptKeys, KeyAndFocusLinesSetTheFrameAfterTheInnerInput) {
  Playback p("0 key F11\n0 focus off\n0.5 focus on");
  p.inner.key = "Z";
  InputFrame f = p.Frame();
  // Keys the game does not read go through under the names they came by.
  EXPECT_EQ(NamesOf(f.keys), (std::vector<std::string>{"Z", "F11"}));
  EXPECT_TRUE(f.focusLost);
  EXPECT_FALSE(f.focusGained);
  // Frames 2 to 29: a focus line sets its flag for a single frame and does not repeat it until the
  // next line at 0.5 s.
  for (int n = 2; n < 30; ++n) {
    f = p.Frame();
    ASSERT_FALSE(f.focusLost || f.focusGained) << n;
  }
  f = p.Frame();
  EXPECT_TRUE(f.focusGained);
  EXPECT_FALSE(f.focusLost);
  // F11 was a press of one frame, while Z is sent by the inner input each time.
  EXPECT_EQ(NamesOf(f.keys), std::vector<std::string>{"Z"});
}

TEST(ScriptParse, ReadsHeldKeysAndPadLines) {
  const Script s = Parse(
      "0 key down Left Shift\n"
      "0.5 key up Left Shift\n"
      "1 key Down\n"  // SDL's arrow: a press, as before
      "1 pad add\n"
      "1 pad button start down\n"
      "1 pad button dpup up\n"
      "2 pad axis lefty -0.75\n"
      "2 pad axis righttrigger 1\n"
      "3 pad remove\n"
      "3 pad add\n");
  ASSERT_EQ(s.commands.size(), 10u);
  EXPECT_EQ(s.commands[0].verb, Verb::KeyDown);
  EXPECT_EQ(s.commands[0].name, "Left Shift");
  EXPECT_EQ(s.commands[1].verb, Verb::KeyUp);
  EXPECT_EQ(s.commands[1].name, "Left Shift");
  // Case tells the two apart: "down" in small letters starts a held key, while "Down" is the name
  // of a key.
  EXPECT_EQ(s.commands[2].verb, Verb::Key);
  EXPECT_EQ(s.commands[2].name, "Down");
  EXPECT_EQ(s.commands[3].verb, Verb::PadAdd);
  EXPECT_EQ(s.commands[4].verb, Verb::PadButton);
  EXPECT_EQ(s.commands[4].button, PadButton::Start);
  EXPECT_TRUE(s.commands[4].down);
  EXPECT_EQ(s.commands[5].button, PadButton::Up);
  EXPECT_FALSE(s.commands[5].down);
  EXPECT_EQ(s.commands[6].verb, Verb::PadAxis);
  EXPECT_EQ(s.commands[6].axis, PadAxis::LeftY);
  EXPECT_EQ(s.commands[6].value, -0.75f);
  EXPECT_EQ(s.commands[7].axis, PadAxis::RightTrigger);
  EXPECT_EQ(s.commands[7].value, 1);
  EXPECT_EQ(s.commands[8].verb, Verb::PadRemove);
  EXPECT_EQ(s.commands[9].verb, Verb::PadAdd);
  // A pad may be added again once it has been removed.
  EXPECT_EQ(s.commands[9].line, 10);
}

// A name the game does not know and SDL would not give is refused where it stands: the key
// would be pressed all the same, and nothing would answer it.
TEST(ScriptParse, TakesOnlyTheKeyNamesTheGameCanBeGiven) {
  const std::string names = " (SDL's names, as Escape, Left Shift or A; a pad button's, as PadA)";
  struct Case {
    std::string text;
    std::string error;  // empty for a line that is taken
  };
  // Names must match to the letter: "escape", "a" and "Pada" fail on case, and "Left  Shift" on
  // its second space, which is not folded into one. The same check holds for key, key down and key
  // up.
  const Case cases[] = {
      {"1 key NoSuchKeyName", "script line 1: unknown key 'NoSuchKeyName'" + names},
      {"0 key A\n# held\n1 key down NoSuchKeyName",
       "script line 3: unknown key 'NoSuchKeyName'" + names},
      {"1 key up Nope", "script line 1: unknown key 'Nope'" + names},
      {"1 key escape", "script line 1: unknown key 'escape'" + names},
      {"1 key down a", "script line 1: unknown key 'a'" + names},
      {"1 key down Left  Shift", "script line 1: unknown key 'Left  Shift'" + names},
      {"1 key Shift", "script line 1: unknown key 'Shift'" + names},
      {"1 key Key-C396", "script line 1: unknown key 'Key-C396'" + names},
      {"1 key Pada", "script line 1: unknown key 'Pada'" + names},
      {"1 key Escape", ""},
      {"1 key Return", ""},
      {"1 key Keypad Enter", ""},
      {"1 key down Left Shift\n2 key up Left Shift", ""},
      {"1 key down Right\n2 key up Right", ""},
      {"1 key F11", ""},
      {"1 key AC Back", ""},
      {"1 key A\n1 key W\n1 key 1\n1 key Space", ""},
      {"1 key PadStart\n1 key down PadLeft", ""},
  };
  for (const Case& c : cases) {
    std::string error;
    const std::optional<Script> script = ParseScript(c.text, error);
    // A line is taken exactly when its case expects no error, and the error must then stay empty.
    EXPECT_EQ(script.has_value(), c.error.empty()) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

TEST(ScriptParse, RejectsBadHeldKeyAndPadLinesNamingThem) {
  struct Case {
    std::string text;
    std::string error;
  };
  const std::string buttons =
      "(a, b, x, y, back, guide, start, leftstick, rightstick, leftshoulder, rightshoulder, "
      "dpup, dpdown, dpleft, dpright)";
  const std::string axes = "(leftx, lefty, rightx, righty, lefttrigger, righttrigger)";
  // Whether a pad is plugged in is followed from line to line while parsing, so a button or axis
  // line out of place is refused before anything is played. The range depends on the axis: sticks
  // take -1 to 1 but triggers 0 to 1, so -0.5 is refused for lefttrigger. The name of 33 letters
  // is one over the limit.
  const Case cases[] = {
      {"1 key down", "script line 1: key down needs a key name"},
      {"1 key up  ", "script line 1: key up needs a key name"},
      // What a replay could not keep as the game saw it.
      {"1 key \xc3\x96", "script line 1: a key name is printable ASCII of at most 32 characters"},
      {"1 key down " + std::string(33, 'A'),
       "script line 1: a key name is printable ASCII of at most 32 characters"},
      {"1 pad", "script line 1: pad needs add, remove, button or axis"},
      {"1 pad plug", "script line 1: pad needs add, remove, button or axis"},
      {"1 pad add 2", "script line 1: pad add takes nothing more"},
      {"1 pad add\n2 pad remove now", "script line 2: pad remove takes nothing more"},
      // One pad at a time, and none to press before it is plugged in or after it is gone.
      {"1 pad add\n2 pad add", "script line 2: pad add: a pad is plugged in already"},
      {"1 pad remove", "script line 1: pad remove: no pad is plugged in"},
      {"1 pad add\n2 pad remove\n3 pad remove", "script line 3: pad remove: no pad is plugged in"},
      {"1 pad button a down", "script line 1: pad button: no pad is plugged in"},
      {"1 pad add\n2 pad remove\n3 pad axis leftx 1",
       "script line 3: pad axis: no pad is plugged in"},
      {"0 pad add\n1 pad button a", "script line 2: pad button needs a button name and down or up"},
      {"0 pad add\n1 pad button a pressed",
       "script line 2: pad button needs a button name and down or up"},
      {"0 pad add\n1 pad button A down", "script line 2: unknown pad button 'A' " + buttons},
      {"0 pad add\n1 pad button \x1b[2J down",
       "script line 2: unknown pad button '\\x1b[2J' " + buttons},
      {"0 pad add\n1 pad axis leftx", "script line 2: pad axis needs an axis name and a value"},
      {"0 pad add\n1 pad axis leftx 1 2", "script line 2: pad axis needs an axis name and a value"},
      {"0 pad add\n1 pad axis stick 1", "script line 2: unknown pad axis 'stick' " + axes},
      {"0 pad add\n1 pad axis leftx far", "script line 2: bad number 'far'"},
      {"0 pad add\n1 pad axis leftx nan", "script line 2: bad number 'nan'"},
      {"0 pad add\n1 pad axis leftx 1.5",
       "script line 2: pad axis value 1.5 out of range (-1 to 1)"},
      {"0 pad add\n1 pad axis lefty -1e400",
       "script line 2: pad axis value -1e400 out of range (-1 to 1)"},
      {"0 pad add\n1 pad axis lefttrigger -0.5",
       "script line 2: pad axis value -0.5 out of range (0 to 1)"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseScript(c.text, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

// Through the one table: each key the game reads, by the name a script gives it.
TEST(ScriptKeys, EveryKeyTheGameReadsIsTakenByItsName) {
  // Relies on the values of Key running from 0 without gaps; a key added to the enum is then
  // covered with no change here.
  for (std::size_t i = 0; i < kKeyCount; ++i) {
    const auto key = static_cast<Key>(i);
    SCOPED_TRACE(KeyName(key));
    std::string error;
    const std::optional<Script> script = ParseScript("0 key " + std::string(KeyName(key)), error);
    ASSERT_TRUE(script) << error;
    Harness h;
    Quiet inner;
    ScriptedInput input(h.world, inner, *script);
    InputFrame f;
    // A line at 0 is due at the first gather, so the world needs no step.
    input.Gather(f);
    EXPECT_EQ(f.keys, KeyList{key});
  }
}

TEST(ScriptKeys, AKeyDownIsPressedOnceAndHeldUntilItsKeyUp) {
  Playback p("0.5 key down Left Shift\n0.5 key down Right\n1 key up Right");
  int pressed = 0, held = 0, shiftHeld = 0;
  for (int n = 1; n <= 90; ++n) {
    const InputFrame f = p.Frame();
    // Counts entries over the whole run, so a press that repeated while the key is held would give
    // more than 1.
    pressed += static_cast<int>(std::count(f.keys.begin(), f.keys.end(), Key::Right));
    held += f.KeyHeld(Key::Right) ? 1 : 0;
    shiftHeld += f.KeyHeld(Key::LeftShift) ? 1 : 0;
    if (n == 30) {
      EXPECT_EQ(f.keys, (KeyList{Key::LeftShift, Key::Right}));
    }
  }
  EXPECT_EQ(pressed, 1);
  // Frames 30 to 59: the frame of the key up no longer counts as held.
  EXPECT_EQ(held, 30) << "from the frame at 0.5 s to the one before 1 s";
  // Frames 30 to 90, both included: 90 - 30 + 1 = 61.
  EXPECT_EQ(shiftHeld, 61) << "never let go";
}

// The pad goes to the backend's, which reports it from the next frame, as SDL would.
TEST(ScriptPad, PadLinesPlugAPadIntoTheBackend) {
  Harness h;
  HeadlessBackend headless;
  // The headless backend is passed twice, as the inner input and as the place where pad lines plug
  // their pad. The two must be the same object here for the pad to come back in the gathered
  // frames.
  ScriptedInput input(h.world, headless,
                      Parse("0 pad add\n0 pad axis leftx 1\n"
                            "0.5 pad button b down\n1 pad remove\n"
                            "1.5 pad add"),
                      &headless);
  auto frame = [&] {
    InputFrame f;
    input.Gather(f);
    h.world.Step(f);
    return f;
  };
  // The inner input was gathered before the script's lines ran, so the pad just added is not in
  // this frame yet.
  EXPECT_TRUE(frame().pads.empty()) << "the lines at 0 run in the first frame";
  InputFrame f = frame();
  ASSERT_EQ(f.padsAdded.size(), 1u);
  const int first = f.padsAdded[0];
  ASSERT_EQ(f.pads.size(), 1u);
  // The axis was set in the same frame as the pad was added, so the pad's first report has it
  // already.
  EXPECT_FLOAT_EQ(f.pads[0].axes[static_cast<std::size_t>(PadAxis::LeftX)], 1);
  int pressedAt = 0, removedAt = 0, addedAgainAt = 0;
  // Starts at 3 because two frames have been played above. Each variable keeps the last frame that
  // matched, so a press reported again while the button stays down would move pressedAt past 31.
  for (int n = 3; n <= 100; ++n) {
    f = frame();
    if (f.keys.Has(Key::PadB)) pressedAt = n;
    if (!f.padsRemoved.empty()) removedAt = n;
    if (!f.padsAdded.empty()) {
      addedAgainAt = n;
      // A pad plugged in again gets a new id, so the old one cannot be mistaken for it.
      EXPECT_NE(f.padsAdded[0], first);
    }
  }
  // One frame after the line's own: 0.5 s is frame 30, reported in 31. In the same way 1 s gives
  // 61 and 1.5 s gives 91.
  EXPECT_EQ(pressedAt, 31);
  EXPECT_EQ(removedAt, 61);
  EXPECT_EQ(addedAgainAt, 91);
  EXPECT_TRUE(input.Done());
  EXPECT_FALSE(input.Failed());
}

TEST(ScriptPad, WithoutControllersAPadLineFailsTheRun) {
  // Playback passes no controllers to ScriptedInput. The script still parses, and the failure
  // comes when the pad line runs.
  Playback p("0 key A\n0.5 pad add\n1 key B");
  for (int n = 0; n < 90; ++n) p.Frame();
  EXPECT_TRUE(p.input.Failed());
  EXPECT_EQ(p.input.Error(), "script line 2: pad add: no game controllers here");
}

}  // namespace
}  // namespace sw::test

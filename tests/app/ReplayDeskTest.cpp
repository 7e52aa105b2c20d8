// The replay desk in a world with the game's scenes: a level flown by the pilot is recorded,
// then watched with the watcher's own keys, and watched from the records panel, after which the
// game is as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ads/AdNetwork.h"
#include "app/Pilot.h"
#include "app/ReplayDesk.h"
#include "app/ReplayKeeping.h"
#include "content/Panels.h"
#include "content/Scenes.h"
#include "flow/Manage.h"
#include "flow/Vocabulary.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"
#include "support/Harness.h"
#include "support/TempFolder.h"

namespace sw::test {
namespace {

namespace fs = std::filesystem;

// A platform that gives what the test puts in, on a clock the test sets.
struct Door final : Backend {
  void Gather(InputFrame& f) override {
    f = next;
    next.Clear();
  }
  void Present(World&) override { ++presented; }
  bool Realtime() const override { return realtime; }
  double Now() const override { return clock; }
  void WaitUntil(double seconds) override {
    waitedUntil = seconds;
    clock = std::max(clock, seconds);
  }
  InputFrame next;
  bool realtime = false;
  double clock = 0;
  double waitedUntil = 0;
  int presented = 0;
};

std::string Describe(const InputFrame& f) {
  std::ostringstream s;
  for (const PointerEvent& e : f.pointer) {
    std::uint32_t x = 0, y = 0;
    std::memcpy(&x, &e.screen.x, 4);
    std::memcpy(&y, &e.screen.y, 4);
    s << static_cast<int>(e.kind) << ":" << x << "," << y << " ";
  }
  for (std::size_t i = 0; i < f.keys.size(); ++i) s << f.keys.Name(i) << " ";
  return s.str();
}

// The game with its input coming through a desk, the pilot's or the test's.
struct Game {
  explicit Game(DeskOptions options, bool autoplay = false)
      : desk(h.world, autoplay ? static_cast<Backend&>(pilot) : door, h.log, withVersion(options)) {
    ads::NetworkOf(h.world).Configure(ads::Fill::Off, 0);
    RegisterScenes(h.world);
    h.world.OpenScene(vocab::scene::Start);
    Manager().Replays = &desk;
  }
  static DeskOptions withVersion(DeskOptions o) {
    o.gameVersion = STARWAKE_VERSION;
    return o;
  }
  Manage& Manager() { return *FindManage(h.world); }
  // One frame as the run loop runs it; what the game was given.
  InputFrame Frame() {
    InputFrame f;
    desk.Gather(f);
    h.world.Step(f);
    desk.AfterFrame();
    return f;
  }
  // As --level does.
  void StartLevel(int level, int ship) {
    h.world.Step();
    desk.AfterFrame();
    Manager().StopSequences();
    Manager().Level = level;
    Manager().Player = ship;
    h.world.LoadScene(vocab::scene::Play);
  }
  void Tap(std::string_view name) {
    const Ref<Button> b = h.world.FindComponent<Button>(name);
    ASSERT_TRUE(b) << name;
    const Vec2 at = Place(b->rect, h.world.ScreenSize()).Centre();
    door.next.pointer = {{PointerEvent::Kind::Down, at}, {PointerEvent::Kind::Up, at}};
    Frame();
    Frame();
  }
  std::string Mark() {
    const Ref<Text> t = h.world.FindComponent<Text>("Replay mark");
    return t ? t->text : "<none>";
  }

  Harness h;
  Door door;
  Pilot pilot{h.world, door};
  ReplayDesk desk;
};

class DeskRun : public TempFolderTest {
 protected:
  // Level 1 flown by the pilot to its win panel, recorded.
  std::string Recorded() {
    const fs::path file = dir_ / "recorded.swr";
    DeskOptions o;
    o.recordTo = file;
    Game g(o, true);
    g.StartLevel(1, 2);
    for (int frame = 0; frame < 20000 && !g.h.world.Find(content::kWinPanel); ++frame) g.Frame();
    EXPECT_TRUE(g.h.world.Find(content::kWinPanel)) << "the pilot did not win level 1";
    g.desk.Finish();
    EXPECT_EQ(g.desk.RecordError(), "");
    return ReadText(file);
  }
  static replay::Reader Open(const std::string& bytes) {
    std::string error;
    std::optional<replay::Reader> r = replay::Reader::Open(bytes, error, STARWAKE_VERSION);
    EXPECT_TRUE(r) << error;
    return std::move(*r);
  }
};

TEST_F(DeskRun, AWatchedRunIsTheRecordingsInputWhateverThePlayerDoes) {
  const std::string bytes = Recorded();
  std::vector<std::optional<std::pair<int, int>>> pins;
  DeskOptions o;
  o.window = true;
  o.pinScreen = [&](std::optional<std::pair<int, int>> size) { pins.push_back(size); };
  Game g(o);
  g.door.realtime = true;
  g.door.clock = 100;
  g.desk.Play(Open(bytes), ReplayOrigin::Launch);
  g.StartLevel(1, 2);
  ASSERT_EQ(pins.size(), 1u);
  EXPECT_EQ(pins[0], std::make_pair(1080, 1920));
  EXPECT_EQ(g.Mark(), "REPLAY");
  EXPECT_DOUBLE_EQ(g.desk.Now(), 100);
  g.Frame();  // the frame that builds the level

  replay::Reader recorded = Open(bytes);
  InputFrame want;
  replay::AfterFrame after;
  std::uint64_t frame = 0;
  auto play = [&](int frames) {
    for (int i = 0; i < frames && recorded.Next(want, after); ++i, ++frame) {
      // The player presses the pause button and keys; the game gets the recording's input.
      if (frame % 7 == 0) {
        g.door.next.pointer = {{PointerEvent::Kind::Down, {1000, 300}},
                               {PointerEvent::Kind::Up, {1000, 300}}};
        g.door.next.keys = {Key::Left};
      }
      ASSERT_EQ(Describe(g.Frame()), Describe(want)) << "frame " << frame + 1;
    }
  };
  play(100);
  EXPECT_FALSE(g.h.world.Find(content::kPausePanel));

  // Tab: 2x, 4x, then 1x again, on the desk's clock.
  g.door.next.keys = {Key::Tab};
  play(1);
  EXPECT_EQ(g.Mark(), "REPLAY  2x");
  double before = g.desk.Now();
  g.door.clock += 1;
  EXPECT_NEAR(g.desk.Now() - before, 2, 1e-9);
  g.door.next.keys = {Key::Tab};
  play(1);
  EXPECT_EQ(g.Mark(), "REPLAY  4x");
  before = g.desk.Now();
  g.door.clock += 0.5;
  EXPECT_NEAR(g.desk.Now() - before, 2, 1e-9);
  const double wall = g.door.clock;
  g.desk.WaitUntil(g.desk.Now() + 1);  // a second of the replay: a quarter of one on the wall
  EXPECT_NEAR(g.door.waitedUntil - wall, 0.25, 1e-9);
  g.door.next.keys = {Key::Tab};
  play(1);
  EXPECT_EQ(g.Mark(), "REPLAY");

  // Escape pauses: the clock stands, no frame falls due, and the keys are read while waiting.
  g.door.next.keys = {Key::Escape};
  play(1);
  EXPECT_EQ(g.Mark(), "REPLAY  PAUSED");
  before = g.desk.Now();
  g.door.clock += 5;
  EXPECT_DOUBLE_EQ(g.desk.Now(), before);
  const int shown = g.door.presented;
  g.desk.WaitUntil(before + 1.0 / 60);
  EXPECT_GT(g.door.presented, shown) << "the paused picture is shown";
  EXPECT_EQ(g.Mark(), "REPLAY  PAUSED");
  g.door.next.keys = {Key::Escape};
  g.desk.WaitUntil(before + 1.0 / 60);
  EXPECT_EQ(g.Mark(), "REPLAY");
  EXPECT_GT(g.desk.Now(), before - 1e-9);

  play(static_cast<int>(recorded.GetTrailer().frames - frame - 1));
  // Paused in its last frame, the way back to the menu still goes on.
  g.door.next.keys = {Key::Escape};
  play(1);
  EXPECT_EQ(frame, recorded.GetTrailer().frames);
  before = g.desk.Now();
  g.door.clock += 1;
  EXPECT_NEAR(g.desk.Now() - before, 1, 1e-9);
  EXPECT_EQ(g.desk.Mismatch(), "");
  EXPECT_TRUE(g.h.world.Find(content::kWinPanel)) << "the recording's end, before the menu";
  // Then back to the main menu, the screen the window's again and the mark gone.
  for (int i = 0; i < 5 && g.desk.Watching(); ++i) g.Frame();
  EXPECT_FALSE(g.desk.Watching());
  EXPECT_EQ(g.h.world.ActiveScene(), vocab::scene::Menu);
  ASSERT_EQ(pins.size(), 2u);
  EXPECT_EQ(pins[1], std::nullopt);
  g.Frame();
  EXPECT_EQ(g.Mark(), "<none>");
  EXPECT_EQ(g.Manager().Player, 1);
  EXPECT_FALSE(g.h.settings.InScratch());
}

TEST_F(DeskRun, WatchingFromTheRecordsPanelLeavesTheGameAsItWas) {
  const std::string bytes = Recorded();
  fs::create_directories(dir_ / "replays");
  WriteText(replay::BestFile(dir_, 1), bytes);
  DeskOptions o;
  o.keepIn = dir_;
  Game g(o);
  for (int i = 0; i < 220; ++i) g.Frame();  // the splash
  ASSERT_EQ(g.h.world.ActiveScene(), vocab::scene::Menu);
  g.h.settings.SetInt(vocab::key::Gem, 77);
  Manage& m = g.Manager();
  m.Gem = 77;
  m.Lock = 3;
  m.Player = 4;
  const float scale = g.h.world.TimeScale();

  g.Tap("Records-button");
  ASSERT_TRUE(g.h.world.Find("Watch 1"));
  EXPECT_FALSE(g.h.world.Find("Watch 2"));
  const Ref<Button> watch = g.h.world.FindComponent<Button>("Watch 1");
  const Vec2 at = Place(watch->rect, g.h.world.ScreenSize()).Centre();
  g.door.next.pointer = {{PointerEvent::Kind::Down, at}, {PointerEvent::Kind::Up, at}};
  g.Frame();
  const Random::State random = g.h.world.GetRandom().Save();
  int frames = 0;
  for (g.Frame(); g.desk.Watching() && frames < 20000; ++frames) g.Frame();
  EXPECT_FALSE(g.desk.Watching());
  EXPECT_GT(frames, 600) << "the level was played";
  EXPECT_EQ(g.desk.Mismatch(), "");

  EXPECT_TRUE(g.h.world.Find("Records panel")) << "the panel it was opened from";
  EXPECT_EQ(g.h.world.ActiveScene(), vocab::scene::Menu);
  EXPECT_EQ(m.Gem, 77);
  EXPECT_EQ(m.Lock, 3);
  EXPECT_EQ(m.Player, 4);
  EXPECT_EQ(g.h.settings.GetInt(vocab::key::Gem, 0), 77);
  for (const char* key : {"Best1", "Stars1", "Wins", "Kills", "Taught"})
    EXPECT_FALSE(g.h.settings.HasKey(key)) << key;
  EXPECT_EQ(g.h.world.GetRandom().Save(), random);
  EXPECT_EQ(g.h.world.TimeScale(), scale);
  EXPECT_FALSE(fs::exists(replay::LastFile(dir_, 1))) << "a watched run is not kept";
  EXPECT_EQ(ReadText(replay::BestFile(dir_, 1)), bytes);
}

// Only a replay's file is offered to watch: a FIFO in a best's place would hang its reading.
TEST_F(DeskRun, OnlyABestRunsFileIsOfferedToWatch) {
  fs::create_directories(dir_ / "replays");
  ASSERT_EQ(::mkfifo(replay::BestFile(dir_, 2).c_str(), 0600), 0);
  WriteText(replay::BestFile(dir_, 3), "not a replay");
  fs::create_directories(replay::BestFile(dir_, 4));
  DeskOptions o;
  o.keepIn = dir_;
  Game g(o);
  for (int level = 1; level <= 4; ++level) EXPECT_FALSE(g.desk.HasBest(level)) << level;
}

// An imported replay is taken as the desk would have kept the run itself.
TEST_F(DeskRun, AnImportedRunIsTakenOnlyUnderANameTheDeskKeepsItUnder) {
  const std::string won = Recorded();  // level 1
  struct Case {
    const char* name;
    std::string bytes;
    bool kept;
  };
  const Case cases[] = {
      {"last-1.swr", won, true},
      {"best-1.swr", won, true},
      {"last-2.swr", won, false},
      {"recorded.swr", won, false},
      {"last-1.swr", won.substr(0, won.size() / 2), false},
  };
  Game g({});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(c.bytes.size()) + " bytes");
    std::string why;
    EXPECT_EQ(g.desk.Keeps(c.name, c.bytes, why), c.kept) << why;
    if (!c.kept) {
      EXPECT_FALSE(why.empty());
    }
  }
}

}  // namespace
}  // namespace sw::test

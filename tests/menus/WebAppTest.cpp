// The game in a browser page, as a phone app: no EXIT, the settings' export and import,
// the back gesture, the screen kept awake in flight, storage asked to be kept after a win. The
// page's side is a fake host here; tests/web plays the real page.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ads/AdNetwork.h"
#include "content/Scenes.h"
#include "content/SettingsPanel.h"
#include "flow/Manage.h"
#include "flow/ReplayShelf.h"
#include "flow/Vocabulary.h"
#include "menus/ProgressRows.h"
#include "menus/Shortcuts.h"
#include "platform/GameObject.h"
#include "platform/Host.h"
#include "platform/Ui.h"
#include "progress/Transfer.h"
#include "support/Harness.h"
#include "support/TempFolder.h"

namespace sw::test {
namespace {

// Stands in for the page on both sides: a test sets the fields the game asks about, and reads back
// what the game asked for. Tests change the fields while a Game runs and expect it to follow.
class PageHost final : public Host {
 public:
  bool CanQuit() const override { return false; }
  bool InBrowser() const override { return true; }
  Storage StorageKept() const override { return storage; }
  void AskToKeepStorage() override { ++asked; }
  void KeepScreenOn(bool on) override { awake = on; }
  void Offer(std::string_view name, std::string_view bytes) override {
    offered = {std::string(name), std::string(bytes)};
  }
  void Pick() override { ++picks; }
  // Hands the bytes over and empties the slot, so one picked file is taken once. Left in place,
  // the same file would be offered again on the next take.
  std::optional<std::string> TakePicked() override { return std::exchange(picked, std::nullopt); }

  Storage storage = Storage::Unknown;
  int asked = 0;
  bool awake = false;
  // The last export as file name and bytes. It stays empty until Offer is called, which is how a
  // test tells that an export happened at all.
  std::optional<std::pair<std::string, std::string>> offered;
  int picks = 0;
  std::optional<std::string> picked;
};

// Two games: the same scenes under a browser's host or a desktop's, each on its own data folder.
class Game {
 public:
  // A null host leaves the world with its own, which is the desktop case. Host and settings folder
  // are in place before the Start scene opens, so the first menu is already built on them.
  Game(Host* host, const std::filesystem::path& dir) {
    if (host) h.world.SetHost(*host);
    std::filesystem::create_directories(dir);
    h.settings.Open(dir);
    ads::NetworkOf(h.world).Configure(ads::Fill::Off, 0);
    RegisterScenes(h.world);
    h.world.OpenScene(vocab::scene::Start);
    h.StepSeconds(3.6);  // the splash
  }
  // Looked up afresh on each call rather than held, since a tap may change the scene. The result
  // is dereferenced unchecked, so the current scene must have a manager.
  Manage& M() { return *FindManage(h.world); }
  // Presses and lifts at the centre of the button as it is laid out on the screen now, so the tap
  // goes through the real input path. A missing button fails the test, but the assertion returns
  // from Tap only: the caller carries on.
  void Tap(std::string_view name) {
    const Ref<Button> b = h.world.FindComponent<Button>(name);
    ASSERT_TRUE(b) << "no active button " << name;
    const Vec2 at = Place(b->rect, h.world.Area()).Centre();
    h.Press(at);
    h.Lift(at);
    h.Step(2);
  }
  void Back() {
    h.input.keys.Add(Key::AcBack);
    h.Step();
  }
  // Shown means that the world finds the name; the tests count on a closed panel no longer being
  // found.
  bool Shown(std::string_view name) { return static_cast<bool>(h.world.Find(name)); }
  std::string TextOf(std::string_view name) {
    const Ref<Text> t = h.world.FindComponent<Text>(name);
    return t ? t->text : "<none>";
  }
  Harness h;
};

// The host belongs to the fixture, so each test starts with fresh counters and the host outlives
// the Game objects local to the test body. Two games in one test can share it.
class WebApp : public TempFolderTest {
 protected:
  PageHost host;
};

constexpr std::string_view kSettings = "Settings-button";
constexpr std::string_view kProgressRow = "Settings progress row";

TEST_F(WebApp, ABrowsersMenuHasNoExitAndItsSettingsCarryTheProgress) {
  Game desktop(nullptr, dir_ / "desktop");
  EXPECT_TRUE(desktop.Shown(vocab::name::ExitButton));
  desktop.Tap(kSettings);
  EXPECT_TRUE(desktop.Shown(content::kSettingsPanel));
  EXPECT_FALSE(desktop.Shown(kProgressRow)) << "a desktop keeps its files: no such row";

  Game page(&host, dir_ / "page");
  EXPECT_FALSE(page.Shown(vocab::name::ExitButton)) << "a page has nothing to quit";
  // The row's two buttons stand centred without it, and go and come with the main menu.
  const ScreenBox sound =
      Place(page.h.world.FindComponent<Button>(vocab::name::SoundButton)->rect, page.h.world.Area());
  const ScreenBox records =
      Place(page.h.world.FindComponent<Button>("Records-button")->rect, page.h.world.Area());
  // From the left edge of the first button to the right edge of the second, halved: with sound.x
  // 100, records.x 220 and records.w 80 the middle is 200, right for a screen 400 wide. One unit
  // of slack allows for rounding.
  EXPECT_NEAR((sound.x + records.x + records.w) / 2, page.h.world.ScreenSize().x / 2, 1);
  page.Tap(kSettings);
  EXPECT_TRUE(page.Shown(kProgressRow));
  EXPECT_TRUE(page.Shown("Export"));
  EXPECT_TRUE(page.Shown("Import"));
  EXPECT_FALSE(page.Shown("Records-button"));
  page.Tap(content::kSettingsClose);
  for (std::string_view b : {vocab::name::Playbutton, vocab::name::SoundButton,
                             std::string_view("Records-button"), kSettings})
    EXPECT_TRUE(page.Shown(b)) << b;

  // Over the pause panel the settings are a level's: no progress is carried from there.
  page.Tap(vocab::name::Playbutton);
  // Lets the launch pass before the pause button is tapped.
  page.h.StepSeconds(4);
  page.Tap("Pause");
  ASSERT_TRUE(page.h.world.FindComponent<Button>("Pause settings")) << "the pause panel's SETTINGS";
  page.Tap("Pause settings");
  EXPECT_TRUE(page.Shown(content::kSettingsPanel));
  EXPECT_FALSE(page.Shown(kProgressRow));
}

// Nothing notifies the game here: only the host's field changes, and one step later the line must
// show the new answer.
TEST_F(WebApp, TheStorageLineFollowsTheBrowsersAnswer) {
  Game page(&host, dir_);
  page.Tap(kSettings);
  EXPECT_EQ(page.TextOf("Storage line"), "STORAGE: NOT KNOWN YET");
  host.storage = Host::Storage::Clearable;
  page.h.Step();
  EXPECT_EQ(page.TextOf("Storage line"), "STORAGE: NOT PERSISTENT");
  host.storage = Host::Storage::Lasting;
  page.h.Step();
  EXPECT_EQ(page.TextOf("Storage line"), "STORAGE: PERSISTENT");
}

TEST_F(WebApp, AnExportImportedIntoAFreshProfileBringsTheProgressBackOnce) {
  std::string exported;
  {
    // This game is gone before the fresh one starts. Only the exported bytes outlive it, so the
    // fresh profile can get its gems from nowhere else.
    Game first(&host, dir_ / "first");
    first.h.settings.SetInt(std::string(vocab::key::Gem), 345);
    first.h.settings.SetInt(std::string(vocab::key::Lock), 6);
    first.h.Step();
    first.Tap(kSettings);
    first.Tap("Export");
    ASSERT_TRUE(host.offered);
    EXPECT_EQ(host.offered->first, progress::kTransferFileName);
    EXPECT_EQ(first.TextOf("Storage line"), "PROGRESS EXPORTED");
    exported = host.offered->second;
  }
  Game fresh(&host, dir_ / "fresh");
  EXPECT_EQ(fresh.M().Gem, 0);
  fresh.Tap(kSettings);
  fresh.Tap("Import");
  EXPECT_EQ(host.picks, 1) << "the page is asked for a file";

  struct Step {
    const char* what;
    std::string bytes;
    const char* message;
    int gems;
  };
  // The steps run in this order on one game and build on each other. Half a file must change
  // nothing, the whole file brings 345 gems, and the same file again must leave 345, not 690.
  const Step steps[] = {
      {"a damaged file", exported.substr(0, exported.size() / 2), "DAMAGED: NOT IMPORTED", 0},
      {"the export", exported, "PROGRESS IMPORTED", 345},
      {"the export again", exported, "NOTHING NEW TO IMPORT", 345},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    host.picked = s.bytes;
    fresh.h.Step(2);
    EXPECT_EQ(fresh.TextOf("Storage line"), s.message);
    EXPECT_EQ(fresh.M().Gem, s.gems) << "the menu's manager reads the stored state";
  }
  EXPECT_EQ(fresh.M().Lock, 6);
  // A second Settings opened on the same folder sees what was written to disk, not what the
  // running game holds in memory.
  Settings reread(fresh.h.log);
  reread.Open(dir_ / "fresh");
  EXPECT_EQ(reread.GetInt(std::string(vocab::key::Gem), 0), 345) << "saved, and not doubled";
  // A while later the line says again what the browser does with the storage.
  fresh.h.StepSeconds(ProgressRows::kMessageSeconds + 0.1);
  // The host's storage was not set in this test, so the line returns to the answer for Unknown.
  EXPECT_EQ(fresh.TextOf("Storage line"), "STORAGE: NOT KNOWN YET");
}

// A shelf that keeps a replay by its bytes alone.
struct Shelf final : ReplayShelf {
  bool HasBest(int) const override { return false; }
  void WatchBest(int) override {}
  // Judges by the bytes and ignores the name. The reason is filled in even when the replay is
  // kept, so it means something only after a false.
  bool Keeps(std::string_view, std::string_view bytes, std::string& why) const override {
    why = "not a run";
    return bytes == "a run";
  }
};

TEST_F(WebApp, AnImportTakesOnlyTheReplaysTheShelfKeeps) {
  Game page(&host, dir_);
  page.Tap(kSettings);
  const std::string file = progress::Pack({{"settings.ini", "Gem=5\n"},
                                           {"replays/last-1.swr", "a run"},
                                           {"replays/last-2.swr", "junk"}});
  Shelf shelf;
  struct Step {
    const char* what;
    ReplayShelf* shelf;
    std::vector<std::string> kept;
  };
  // The same file goes in twice. Without a shelf its replays are dropped while the settings are
  // taken; with one, the replay it keeps is new, so the second round still reports an import
  // although the gems are already there.
  const Step steps[] = {
      {"no shelf to judge them", nullptr, {}},
      {"the shelf's", &shelf, {"last-1.swr"}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    page.M().Replays = s.shelf;
    host.picked = file;
    page.h.Step(2);
    EXPECT_EQ(page.TextOf("Storage line"), "PROGRESS IMPORTED");
    std::vector<std::string> kept;
    std::error_code ec;
    // With no shelf the replays folder may not exist. The error code makes that an empty list
    // instead of an exception.
    for (std::filesystem::directory_iterator it(dir_ / "replays", ec), end; !ec && it != end; ++it)
      if (it->path().extension() == ".swr") kept.push_back(it->path().filename().string());
    EXPECT_EQ(kept, s.kept);
  }
  // The shelf is declared after the page and so destroyed before it; clearing the pointer keeps
  // the manager from holding a dead object.
  page.M().Replays = nullptr;
}

// Before each press the test also checks BackLeavesGame, the answer that says whether the gesture
// would leave the game or be used inside it.
TEST_F(WebApp, TheBackGestureGoesBackInTheGameAndLeavesOnlyFromTheMainMenu) {
  Game page(&host, dir_);
  EXPECT_TRUE(Shortcuts::BackLeavesGame(page.h.world));
  page.Tap(vocab::name::LevelsButton);
  EXPECT_FALSE(Shortcuts::BackLeavesGame(page.h.world)) << "a panel is open";
  page.Back();
  EXPECT_FALSE(page.Shown("Levels panel")) << "back closed it";
  EXPECT_TRUE(Shortcuts::BackLeavesGame(page.h.world));
  page.Tap(kSettings);
  EXPECT_FALSE(Shortcuts::BackLeavesGame(page.h.world));
  page.Back();
  EXPECT_FALSE(page.Shown(content::kSettingsPanel)) << "the settings too";
  EXPECT_TRUE(Shortcuts::BackLeavesGame(page.h.world));

  page.Tap(vocab::name::Playbutton);
  ASSERT_EQ(page.h.world.ActiveScene(), vocab::scene::Play);
  EXPECT_FALSE(Shortcuts::BackLeavesGame(page.h.world));
  page.h.StepSeconds(1);
  page.Back();
  EXPECT_TRUE(page.Shown(vocab::name::Pausemenu)) << "back pauses a running level";
  EXPECT_EQ(page.h.world.TimeScale(), 0);
  EXPECT_FALSE(Shortcuts::BackLeavesGame(page.h.world));
  page.Back();
  EXPECT_FALSE(page.Shown(vocab::name::Pausemenu)) << "and resumes a paused one";
  EXPECT_GT(page.h.world.TimeScale(), 0);
}

TEST_F(WebApp, TheScreenStaysAwakeInFlightOnly) {
  Game page(&host, dir_);
  page.h.Step();
  EXPECT_FALSE(host.awake) << "in the menu";
  page.Tap(vocab::name::Playbutton);
  page.h.StepSeconds(4);  // past the launch, the ship under the player's finger
  EXPECT_TRUE(host.awake) << "in flight";
  page.Tap("Pause");
  EXPECT_FALSE(host.awake) << "paused";
  page.Tap("Resume");
  EXPECT_TRUE(host.awake);
  page.M().Endgame();
  // Runs up to 300 steps and stops as soon as the win panel shows, so a win that fails to come
  // ends in failed checks, not in an endless loop.
  for (int i = 0; i < 60 * 5 && !page.Shown(vocab::name::Winmenu); ++i) page.h.Step();
  // One more step, so that the host has been told of the state under the panel.
  page.h.Step();
  EXPECT_FALSE(host.awake) << "under the win panel";
  EXPECT_EQ(host.asked, 1) << "a win asks the browser to keep the storage";
  page.Tap("Home");
  page.h.Step();
  EXPECT_FALSE(host.awake) << "back in the menu";
}

}  // namespace
}  // namespace sw::test

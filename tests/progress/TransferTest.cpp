/*
 * Checks how a player's settings and replays are packed into one progress file and merged into a
 * game that may already have its own. ExportFrom turns a data folder into packed bytes; ImportInto
 * takes such bytes, merges the settings by the rules set in GameRules and stores the replays that
 * Keeps accepts. Pack and Unpack are also tried alone, on whole and broken frames. The import
 * tests prepare a Settings with GameRules, then Open, then ImportInto, and read the outcome from
 * the ImportResult, the settings and the to_ folder.
 */
#include "progress/Transfer.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <vector>

#include "app/ReplayKeeping.h"
#include "flow/Rules.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "replay/Writer.h"
#include "support/TempFolder.h"

namespace sw::progress {
namespace {

using test::ReadText;
using test::WriteText;
namespace fs = std::filesystem;

// Sets the ranges and merge rules the import tests rely on. The range makes Gem=-4 a bad line, and
// Largest lets a stored UnlockPlayer4 of 1 outlast a 0 from a file. The tests call it before Open.
void GameRules(Settings& s) {
  s.Limit("Gem", 0, INT_MAX);
  s.Limit("Lock", 1, 31);
  s.Limit("Player", 1, 5);
  s.Rule("Gem", Settings::Merge::Count);
  s.Rule("Lock", Settings::Merge::Largest);
  s.Rule("Player", Settings::Merge::Latest);
  // Ship 1 can be flown without being bought, so the flags start at 2. The last ship, 5, has to
  // match the top of the Player range above.
  for (int ship = 2; ship <= 5; ++ship) {
    s.Limit("UnlockPlayer" + std::to_string(ship), 0, 1);
    s.Rule("UnlockPlayer" + std::to_string(ship), Settings::Merge::Largest);
  }
}

constexpr std::string_view kGame = "7.7.7";

// A run of `level` as the game keeps one: a few seconds of steering, ending as told.
std::string RunOf(int level, replay::Outcome outcome, std::string_view game = kGame) {
  replay::Header h;
  h.game = std::string(game);
  h.level = level;
  replay::Writer w(h);
  InputFrame f;
  // The pointer goes down once and then moves one unit to the right a frame, from x = 100 to x =
  // 279.
  for (int i = 0; i < 180; ++i) {
    f.pointer = {{i == 0 ? PointerEvent::Kind::Down : PointerEvent::Kind::Move,
                  {100.0f + static_cast<float>(i), 2000.5f}}};
    w.Frame(f);
    // Frames() already counts the frame just added, so the check made after n frames carries n -
    // 1. That value is the loop index, not the state of a played level.
    if (w.Frames() % replay::kCheckEvery == 0) w.Check(static_cast<std::uint64_t>(i));
  }
  return w.Finish({w.Frames(), outcome, 100 * level});
}

// The game's own check of what it keeps, as the replay desk hands it in.
bool Keeps(std::string_view name, std::string_view bytes, std::string& why) {
  // The version is fixed to kGame, so a run recorded under "7.7.6" is turned down. ImportInto gets
  // this function as its last argument.
  return replay::Keepable(name, bytes, kGame, why);
}

// Gives a test two data folders, one to export from and one to import into, and a Log for its
// Settings objects.
class TransferTest : public test::TempFolderTest {
 protected:
  void SetUp() override {
    // Both paths below are built from dir_, so the base has to set up first.
    TempFolderTest::SetUp();
    log_.Capture(true);
    from_ = dir_ / "from";
    to_ = dir_ / "to";
    // Only from_ gets a replays folder. An import into to_ has to make its own when it adds the
    // first replay.
    fs::create_directories(from_ / "replays");
    fs::create_directories(to_);
  }
  // The replays/ folder's files and their bytes.
  std::map<std::string, std::string> Kept(const fs::path& dataDir) const {
    std::map<std::string, std::string> kept;
    std::error_code ec;
    // When there is no replays folder, ec is set and the loop never runs, so the map comes back
    // empty. The tests of refused imports count on that instead of a throw.
    for (fs::directory_iterator it(dataDir / "replays", ec), end; !ec && it != end; ++it)
      kept[it->path().filename().string()] = ReadText(it->path());
    return kept;
  }
  Log log_;
  fs::path from_, to_;
};

TEST_F(TransferTest, PackAndUnpackGiveTheSameFilesWhateverTheirBytes) {
  // The length 9 is spelled out because the bytes start with a zero, where a plain literal would
  // end. The END line inside the data shows that Unpack must go by the stated size and not search
  // for the closing word.
  const std::vector<CarriedFile> files = {
      {"settings.ini", "Gem=5\nLock=3\n"},
      {"replays/best-3.swr", std::string("\0\nEND\n\r\n\xff", 9)},  // a frame's words inside
      {"replays/empty.swr", ""}};
  std::string error;
  const auto back = Unpack(Pack(files), error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, files);
}

TEST_F(TransferTest, ABrokenFrameIsRefusedWithWhy) {
  // Two entries, the last with the three bytes abc, so that the cuts below fall at known places
  // near the end.
  const std::string good = Pack({{"settings.ini", "Gem=5\n"}, {"replays/a.swr", "abc"}});
  struct Case {
    const char* what;
    std::string bytes;
    const char* why;
  };
  // Cutting 4 bytes takes just the END line. Cutting 6 also takes the newline before it and the c
  // of abc, which leaves two bytes where three were promised. With a size of 3 for Gem=5, the byte
  // after the data is an equals sign and not a newline.
  const Case cases[] = {
      {"cut short", good.substr(0, good.size() - 6), "size"},
      {"no END", good.substr(0, good.size() - 4), "END"},
      {"size too large", "STARWAKE PROGRESS 1\nsettings.ini 99\nGem=5\nEND\n", "shorter"},
      {"size not a number", "STARWAKE PROGRESS 1\nsettings.ini five\nGem=5\nEND\n", "name and size"},
      // Past any integer: not to be read as an empty entry.
      {"size past any number", "STARWAKE PROGRESS 1\nsettings.ini 99999999999999999999999\n\nEND\n",
       "name and size"},
      {"no newline after the bytes", "STARWAKE PROGRESS 1\nsettings.ini 3\nGem=5\nEND\n",
       "shorter"},
      {"another header", "STARWAKE PROGRESS 2\nEND\n", "begin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(Unpack(c.bytes, error));
    // Looks for one telling word, so the rest of the message can change without breaking the test.
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
  }
}

TEST_F(TransferTest, OnlySettingsAndPlainReplayNamesAreCarried) {
  // The second entry would reach settings.ini by way of the replays folder and the third would
  // land outside the data folder. Unwanted names are dropped without failing the file, and the two
  // good ones keep their order.
  const std::string packed = Pack({{"settings.ini", "Gem=1\n"},
                                   {"replays/../settings.ini", "Gem=999\n"},
                                   {"../outside", "x"},
                                   {"replays/.hidden", "x"},
                                   {"replays/sub/deep.swr", "x"},
                                   {"replays/last-1.swr", "ok"}});
  std::string error;
  const auto files = Unpack(packed, error);
  ASSERT_TRUE(files) << error;
  ASSERT_EQ(files->size(), 2u);
  EXPECT_EQ((*files)[0].name, "settings.ini");
  EXPECT_EQ((*files)[1].name, "replays/last-1.swr");
}

TEST_F(TransferTest, AnExportBroughtIntoAFreshFolderBringsProgressAndReplays) {
  WriteText(from_ / "settings.ini", "Gem=140\nLock=7\n");
  const std::string two = RunOf(2, replay::Outcome::Won);
  WriteText(from_ / "replays" / "best-2.swr", two);
  WriteText(from_ / "replays" / "last-1.swr", RunOf(1, replay::Outcome::Lost));
  std::string error;
  const auto exported = ExportFrom(from_, error);
  ASSERT_TRUE(exported) << error;

  // This player has nothing stored yet, so Gem and Lock both count as changed keys.
  Settings fresh(log_);
  GameRules(fresh);
  fresh.Open(to_);
  const ImportResult first = ImportInto(*exported, fresh, to_, Keeps);
  EXPECT_FALSE(first.refused) << first.detail;
  EXPECT_EQ(first.keysChanged, 2);
  EXPECT_EQ(first.replaysAdded, 2);
  EXPECT_EQ(ImportMessage(first), "PROGRESS IMPORTED");
  // The file on disk is compared only after Commit; before it, the merged values are known just to
  // the Settings object.
  fresh.Commit();
  EXPECT_EQ(ReadText(to_ / "settings.ini"), "Gem=140\nLock=7\n");
  EXPECT_EQ(ReadText(to_ / "replays" / "best-2.swr"), two);

  // Again: nothing changes, and a replay already here is not replaced.
  WriteText(to_ / "replays" / "last-1.swr", "a newer run here");
  // The same Settings now holds 140 gems, equal to the file, so merging must leave 140 and not add
  // up to 280. The text in last-1.swr is no valid run, yet it stays: a name already taken is
  // enough to keep the imported replay out.
  const ImportResult second = ImportInto(*exported, fresh, to_, Keeps);
  EXPECT_EQ(second.keysChanged, 0);
  EXPECT_EQ(second.replaysAdded, 0);
  EXPECT_EQ(ImportMessage(second), "NOTHING NEW TO IMPORT");
  fresh.Commit();
  EXPECT_EQ(ReadText(to_ / "settings.ini"), "Gem=140\nLock=7\n") << "the balance is not doubled";
  EXPECT_EQ(ReadText(to_ / "replays" / "last-1.swr"), "a newer run here");
}

TEST_F(TransferTest, WithoutReplaysOrSettingsTheExportIsStillAProgressFile) {
  std::string error;
  // to_ has neither settings.ini nor a replays folder here. Export treats both as empty instead of
  // failing, and still writes a settings.ini entry of no bytes.
  const auto exported = ExportFrom(to_, error);  // nothing stored yet
  ASSERT_TRUE(exported) << error;
  const auto files = Unpack(*exported, error);
  ASSERT_TRUE(files) << error;
  ASSERT_EQ(files->size(), 1u);
  EXPECT_EQ((*files)[0], (CarriedFile{"settings.ini", ""}));
}

TEST_F(TransferTest, DamagedFilesAreRefusedWholeAndDamagedLinesLeftOut) {
  struct Case {
    const char* what;
    std::string bytes;
    bool refused;
    int changed;
    const char* message;
  };
  // Without its last 9 bytes the text ends in the middle of the Lock line, after 12 of the 16
  // promised bytes. Gem=900 is still readable there, so the case shows that a cut file gives up
  // nothing, not even its whole lines.
  const std::string cut = Pack({{"settings.ini", "Gem=900\nLock=20\n"}});
  // Bytes without the progress header can still pass as a plain settings.ini, which is why the
  // fourth case is taken. In the last one Lock=5 is the single change, while Lock2=x and Gem=-4
  // are the two bad lines. The messages also cover LINE against LINES.
  const Case cases[] = {
      {"a progress file cut short", cut.substr(0, cut.size() - 9), true, 0,
       "DAMAGED: NOT IMPORTED"},
      {"a picture picked by mistake", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), true, 0,
       "DAMAGED: NOT IMPORTED"},
      {"an empty file", "", true, 0, "DAMAGED: NOT IMPORTED"},
      {"a plain settings.ini with a damaged line", "Gem=60\nLock=abc\n", false, 1,
       "IMPORTED, 1 BAD LINE"},
      {"a progress file with out-of-range lines",
       Pack({{"settings.ini", "Lock=5\nLock2=x\nGem=-4\n"}}), false, 1,
       "IMPORTED, 2 BAD LINES"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settings s(log_);
    GameRules(s);
    // Neither Open nor ImportInto gets a folder here, so the results are read back through GetInt.
    s.Open(std::nullopt);
    // A known balance to compare with: a refused file must leave 50, and the accepted Gem=60 must
    // count as a change.
    s.SetInt("Gem", 50);
    const ImportResult r = ImportInto(c.bytes, s, std::nullopt, Keeps);
    EXPECT_EQ(r.refused, c.refused) << r.detail;
    EXPECT_EQ(r.keysChanged, c.changed);
    EXPECT_EQ(ImportMessage(r), c.message);
    if (c.refused) {
      EXPECT_EQ(s.GetInt("Gem", 0), 50) << "nothing taken";
      EXPECT_FALSE(r.detail.empty());
    }
  }
}

TEST_F(TransferTest, AFileWithNoSettingIsRefusedWhateverReplaysItHolds) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  // What these files share is the lack of a single good setting, and that alone refuses them. The
  // last two hold runs that would be kept beside a valid line, so it is not the replays that fail.
  // Lock=abc is a bad line, but with no good one next to it the answer is a refusal, not a count
  // of bad lines.
  const Case cases[] = {
      {"a replay and no settings.ini", Pack({{"replays/last-1.swr", "not a run"}})},
      {"an empty settings.ini and a replay",
       Pack({{"settings.ini", ""}, {"replays/best-2.swr", "not a run"}})},
      {"only damaged lines and a good run",
       Pack({{"settings.ini", "Lock=abc\n"},
             {"replays/last-1.swr", RunOf(1, replay::Outcome::Lost)}})},
      {"a good run alone", Pack({{"replays/best-3.swr", RunOf(3, replay::Outcome::Won)}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share to_, so a replay left by one would show up in the next.
    fs::remove_all(to_ / "replays");
    Settings s(log_);
    GameRules(s);
    s.Open(to_);
    s.SetInt("Gem", 50);
    const ImportResult r = ImportInto(c.bytes, s, to_, Keeps);
    EXPECT_TRUE(r.refused);
    EXPECT_EQ(ImportMessage(r), "DAMAGED: NOT IMPORTED");
    EXPECT_EQ(r.replaysAdded, 0);
    EXPECT_TRUE(Kept(to_).empty()) << "no replay taken from a refused file";
    EXPECT_EQ(s.GetInt("Gem", 0), 50);
  }
}

TEST_F(TransferTest, OnlyRunsTheGameWouldKeepThereAreAdded) {
  using replay::Outcome;
  // The name and level of this run fit; only its missing last 7 bytes can make it fail.
  std::string cut = RunOf(5, Outcome::Lost);
  cut.resize(cut.size() - 7);
  struct Case {
    const char* what;
    std::string name;
    std::string bytes;
    bool added;
  };
  // The first two cases are the accepted forms, and each later one breaks a rule: the contents
  // must be a whole run, the level in the name must match the one recorded, a best must be won,
  // the version must be kGame and the name must be one the game writes itself. last-011.swr fails
  // on its leading zero although its run is of level 11.
  const Case cases[] = {
      {"a level's last run", "last-1.swr", RunOf(1, Outcome::Lost), true},
      {"a level's best run", "best-12.swr", RunOf(12, Outcome::Won), true},
      {"a few junk bytes", "last-2.swr", "not a run", false},
      {"a megabyte of junk", "best-3.swr", std::string(1 << 20, 'x'), false},
      {"a run cut short", "last-5.swr", cut, false},
      {"another level's run", "last-6.swr", RunOf(7, Outcome::Lost), false},
      {"a best that was lost", "best-8.swr", RunOf(8, Outcome::Lost), false},
      {"another version's run", "last-9.swr", RunOf(9, Outcome::Won, "7.7.6"), false},
      {"a name the game never keeps", "run-10.swr", RunOf(10, Outcome::Won), false},
      {"a level past the last", "last-" + std::to_string(rules::kLevels + 1) + ".swr",
       RunOf(rules::kLevels, Outcome::Won), false},
      {"a level's number written otherwise", "last-011.swr", RunOf(11, Outcome::Won), false},
  };
  std::vector<CarriedFile> files = {{"settings.ini", "Gem=5\n"}};
  // Everything travels in one file, so a rejected replay is also shown not to stop the good ones
  // around it.
  for (const Case& c : cases) files.push_back({"replays/" + c.name, c.bytes});
  Settings s(log_);
  GameRules(s);
  s.Open(to_);
  const ImportResult r = ImportInto(Pack(files), s, to_, Keeps);
  ASSERT_FALSE(r.refused) << r.detail;
  EXPECT_EQ(r.replaysAdded, 2);
  const std::map<std::string, std::string> kept = Kept(to_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Checked in both directions, and as an ASSERT, because at() below throws on a missing name.
    ASSERT_EQ(kept.contains(c.name), c.added);
    if (c.added) {
      EXPECT_EQ(kept.at(c.name), c.bytes);
    }
  }
  EXPECT_NE(r.detail.find("last-2.swr"), std::string::npos) << "the log names it: " << r.detail;

  // Without the check, no replay is taken at all.
  fs::remove_all(to_ / "replays");
  // The empty last argument stands for no check. The folder was cleared just before, so the two
  // good runs are not left out for being there already.
  const ImportResult unchecked = ImportInto(Pack(files), s, to_, {});
  EXPECT_EQ(unchecked.replaysAdded, 0);
  EXPECT_TRUE(Kept(to_).empty());
}

// However many files an import brings, and whatever their bytes, the folder keeps at most a last
// and a best run a level, and no more bytes than theirs.
TEST_F(TransferTest, AnImportLeavesTheReplaysWithinTheirCap) {
  using replay::Outcome;
  const std::string junk(64 << 10, 'j');
  std::vector<CarriedFile> files = {{"settings.ini", "Gem=5\n"}};
  std::size_t runBytes = 0;
  // Every run is won, because a best that was lost would be turned down and the expected count of
  // two a level would not hold.
  for (int level = 1; level <= rules::kLevels; ++level)
    for (const char* kind : {"last-", "best-"}) {
      const std::string name = "replays/" + std::string(kind) + std::to_string(level) + ".swr";
      // If the junk took the name before being checked, the good run after it would be skipped as
      // already there.
      files.push_back({name, junk});  // first, under the run's own name
      files.push_back({name, RunOf(level, Outcome::Won)});
      // back() is the run pushed last, so the junk is left out of the sum.
      runBytes += files.back().bytes.size();
    }
  // These runs are valid and only their names are wrong, so they show that the names hold down the
  // number of files.
  for (int i = 0; i < 40; ++i)
    files.push_back({"replays/extra-" + std::to_string(i) + ".swr", RunOf(1, Outcome::Won)});
  // 140 files of 64 KiB come to 9,175,040 bytes, none of which may reach the folder.
  for (int i = 0; i < 140; ++i)
    files.push_back({"replays/junk-" + std::to_string(i) + ".swr", junk});
  Settings s(log_);
  GameRules(s);
  s.Open(to_);
  const ImportResult r = ImportInto(Pack(files), s, to_, Keeps);
  ASSERT_FALSE(r.refused) << r.detail;
  EXPECT_EQ(r.replaysAdded, 2 * rules::kLevels);
  const std::map<std::string, std::string> kept = Kept(to_);
  EXPECT_EQ(kept.size(), 2u * rules::kLevels);
  std::size_t bytes = 0;
  for (const auto& [name, run] : kept) bytes += run.size();
  EXPECT_EQ(bytes, runBytes) << "the runs' bytes and no more";
}

TEST_F(TransferTest, AnImportedShipIsFlownOnlyOnceItIsBoughtHere) {
  struct Case {
    const char* what;
    Settings::Values here;
    const char* file;
    int player;  // after the import
  };
  // Player is taken from the file only if the ship's flag is set once both sides are merged. For
  // Player=4 with UnlockPlayer4=0 over a stored 1, the larger flag stays 1 and ship 4 is taken.
  // For Player=3 without a flag, the ship in use stays: 2 if that was stored, otherwise 1.
  const Case cases[] = {
      {"a ship never bought", {}, "Player=5\n", 1},
      {"its flag not set in the file either", {}, "Player=3\nUnlockPlayer3=0\n", 1},
      {"another ship bought in the file", {}, "Player=3\nUnlockPlayer2=1\n", 1},
      {"bought in the file", {}, "Player=5\nUnlockPlayer5=1\n", 5},
      {"bought here", {{"UnlockPlayer4", 1}}, "Player=4\n", 4},
      {"bought here, not in the file", {{"UnlockPlayer4", 1}}, "Player=4\nUnlockPlayer4=0\n", 4},
      {"the first ship, always there", {{"UnlockPlayer2", 1}, {"Player", 2}}, "Player=1\n", 1},
      {"a ship not bought over one that is",
       {{"UnlockPlayer2", 1}, {"Player", 2}},
       "Player=3\n",
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settings s(log_);
    GameRules(s);
    s.Open(std::nullopt);
    for (const auto& [key, value] : c.here) s.SetInt(key, value);
    // The Gem line gives every file one setting that is surely good, so a turned-down ship cannot
    // get the whole file refused.
    const ImportResult r = ImportInto(Pack({{"settings.ini", std::string("Gem=40\n") + c.file}}), s,
                                      std::nullopt, Keeps);
    ASSERT_FALSE(r.refused) << r.detail;
    // The fallback of 1 makes a Player that was never stored read as the first ship.
    EXPECT_EQ(s.GetInt("Player", 1), c.player);
    EXPECT_EQ(s.GetInt("Gem", 0), 40) << "the rest of the file is taken";
  }
}

}  // namespace
}  // namespace sw::progress

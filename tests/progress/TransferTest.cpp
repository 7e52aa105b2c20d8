#include "progress/Transfer.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/Settings.h"
#include "support/TempFolder.h"

namespace sw::progress {
namespace {

using test::ReadText;
using test::WriteText;
namespace fs = std::filesystem;

void GameRules(Settings& s) {
  s.Limit("Gem", 0, INT_MAX);
  s.Limit("Lock", 1, 31);
  s.Rule("Gem", Settings::Merge::Count);
  s.Rule("Lock", Settings::Merge::Largest);
}

class TransferTest : public test::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    log_.Capture(true);
    from_ = dir_ / "from";
    to_ = dir_ / "to";
    fs::create_directories(from_ / "replays");
    fs::create_directories(to_);
  }
  Log log_;
  fs::path from_, to_;
};

TEST_F(TransferTest, PackAndUnpackGiveTheSameFilesWhateverTheirBytes) {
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
  const std::string good = Pack({{"settings.ini", "Gem=5\n"}, {"replays/a.swr", "abc"}});
  struct Case {
    const char* what;
    std::string bytes;
    const char* why;
  };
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
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
  }
}

TEST_F(TransferTest, OnlySettingsAndPlainReplayNamesAreCarried) {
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
  WriteText(from_ / "replays" / "best-2.swr", "replay two");
  WriteText(from_ / "replays" / "last-1.swr", "replay one");
  std::string error;
  const auto exported = ExportFrom(from_, error);
  ASSERT_TRUE(exported) << error;

  Settings fresh(log_);
  GameRules(fresh);
  fresh.Open(to_);
  const ImportResult first = ImportInto(*exported, fresh, to_);
  EXPECT_FALSE(first.refused) << first.detail;
  EXPECT_EQ(first.keysChanged, 2);
  EXPECT_EQ(first.replaysAdded, 2);
  EXPECT_EQ(ImportMessage(first), "PROGRESS IMPORTED");
  fresh.Commit();
  EXPECT_EQ(ReadText(to_ / "settings.ini"), "Gem=140\nLock=7\n");
  EXPECT_EQ(ReadText(to_ / "replays" / "best-2.swr"), "replay two");

  // Again: nothing changes, and a replay already here is not replaced.
  WriteText(to_ / "replays" / "last-1.swr", "a newer run here");
  const ImportResult second = ImportInto(*exported, fresh, to_);
  EXPECT_EQ(second.keysChanged, 0);
  EXPECT_EQ(second.replaysAdded, 0);
  EXPECT_EQ(ImportMessage(second), "NOTHING NEW TO IMPORT");
  fresh.Commit();
  EXPECT_EQ(ReadText(to_ / "settings.ini"), "Gem=140\nLock=7\n") << "the balance is not doubled";
  EXPECT_EQ(ReadText(to_ / "replays" / "last-1.swr"), "a newer run here");
}

TEST_F(TransferTest, WithoutReplaysOrSettingsTheExportIsStillAProgressFile) {
  std::string error;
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
  const std::string cut = Pack({{"settings.ini", "Gem=900\nLock=20\n"}});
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
    s.Open(std::nullopt);
    s.SetInt("Gem", 50);
    const ImportResult r = ImportInto(c.bytes, s, std::nullopt);
    EXPECT_EQ(r.refused, c.refused) << r.detail;
    EXPECT_EQ(r.keysChanged, c.changed);
    EXPECT_EQ(ImportMessage(r), c.message);
    if (c.refused) {
      EXPECT_EQ(s.GetInt("Gem", 0), 50) << "nothing taken";
      EXPECT_FALSE(r.detail.empty());
    }
  }
}

}  // namespace
}  // namespace sw::progress

/*
 * Exercises the settings store against real files in a temporary folder, from loading and damage
 * repair to saving, merging, rewards, holds, scratch stores and the choice of data folder. SetInt
 * changes memory, and Commit takes a lock file, merges the pending changes with what is stored and
 * replaces the file. Several Settings objects on one folder stand for several running copies of
 * the game. Tests that need limits or rules register them before Open. The shared log_ captures
 * what the stores say, so many tests count its lines to prove that a message comes once or not at
 * all.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/DataDir.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "support/TempFolder.h"
#include "support/Process.h"

namespace sw {
namespace {

namespace fs = std::filesystem;
using test::ReadText;
using test::WriteText;
using namespace std::string_literals;

// Counts lines, not occurrences: a line that holds the fragment twice adds one.
int CountLinesWith(const Log& log, std::string_view fragment) {
  int count = 0;
  for (const std::string& line : log.Lines())
    if (line.find(fragment) != std::string::npos) ++count;
  return count;
}

// Names the files a store may leave in the test's folder: the saved file, the temporary one a save
// goes through, the kept copy of a damaged file, and the lock that copies of the game take while
// saving.
class SettingsTest : public test::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    log_.Capture(true);
  }

  // The game's ranges for a few keys.
  static void Limit(Settings& s) {
    // Ranges are opt-in. A store that skips this call loads Lock=-4 without complaint, as
    // AcceptsHandEditedLayouts relies on, while one that calls it drops the line as damaged.
    s.Limit("Gem", 0, INT_MAX);
    s.Limit("Lock", 1, 31);
    s.Limit("UnlockPlayer2", 0, 1);
  }

  fs::path File() const { return dir_ / "settings.ini"; }
  fs::path Temp() const { return dir_ / "settings.ini.tmp"; }
  fs::path Bad() const { return dir_ / "settings.ini.bad"; }
  fs::path Lock() const { return dir_ / "settings.ini.lock"; }

  Log log_;
};

TEST_F(SettingsTest, ValuesSurviveARestart) {
  {
    Settings first(log_);
    first.Open(dir_);
    EXPECT_TRUE(first.Persistent());
    EXPECT_EQ(first.FilePath(), File());
    first.SetInt("Zeta", 1);
    // INT_MIN has no positive counterpart in an int, so it catches a reader or writer that treats
    // the sign apart from the digits.
    first.SetInt("Alpha", INT_MIN);
    first.SetInt("Volume", 7);
    first.Commit();
    first.SetInt("Volume", -8);  // saved when the settings go away
  }
  Settings second(log_);
  second.Open(dir_);
  EXPECT_EQ(second.GetInt("Alpha", 0), INT_MIN);
  EXPECT_EQ(second.GetInt("Volume", 0), -8);
  EXPECT_EQ(second.GetInt("Zeta", 0), 1);
  EXPECT_TRUE(second.HasKey("Zeta"));
  EXPECT_FALSE(second.HasKey("Missing"));
  EXPECT_EQ(second.GetInt("Missing", 42), 42);
  // Sorted keys keep the file identical however the values were set.
  EXPECT_EQ(ReadText(File()), "Alpha=-2147483648\nVolume=-8\nZeta=1\n");
  EXPECT_FALSE(fs::exists(Temp()));
  EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(SettingsTest, ChangesReadBackAtOnceAndReachTheDiskTogetherAtCommit) {
  Settings settings(log_);
  settings.Open(dir_);
  settings.SetInt("Gem", 1);
  settings.Commit();
  // The inode number tells a replaced file from an edited one. Renaming a finished temporary file
  // over the old name brings a new inode, and a reader then finds either the old content or the
  // new, not a half-written mix.
  struct stat before {};
  ASSERT_EQ(::stat(File().c_str(), &before), 0);

  settings.SetInt("Gem", 0);
  settings.SetInt("UnlockPlayer2", 1);
  settings.SetInt("Player", 2);
  EXPECT_EQ(settings.GetInt("Gem", -1), 0);
  EXPECT_EQ(settings.GetInt("Player", -1), 2);
  EXPECT_TRUE(settings.Pending());
  EXPECT_EQ(ReadText(File()), "Gem=1\n") << "nothing reaches the disk before the commit";

  settings.Commit();
  EXPECT_FALSE(settings.Pending());
  EXPECT_EQ(ReadText(File()), "Gem=0\nPlayer=2\nUnlockPlayer2=1\n");
  struct stat after {};
  ASSERT_EQ(::stat(File().c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino) << "a replacement, not an edit in place";
  EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(SettingsTest, AcceptsHandEditedLayouts) {
  struct Case {
    const char* name;
    std::string text;
    int gem;
    int lock;
  };
  const Case cases[] = {
      {"blank lines", "\nGem=3\n\n\nLock=-4\n", 3, -4},
      {"windows line ends", "Gem=3\r\nLock=-4\r\n\r\n", 3, -4},
      {"no final newline", "Gem=3\nLock=-4", 3, -4},
      {"int32 limits", "Gem=2147483647\nLock=-2147483648\n", INT_MAX, INT_MIN},
      {"leading zeros", "Gem=007\nLock=-0004\n", 7, -4},
      {"later line wins", "Gem=1\nLock=-4\nGem=3\n", 3, -4},
      {"byte order mark", "\xEF\xBB\xBFGem=3\nLock=-4\n", 3, -4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteText(File(), c.text);
    log_.Clear();
    Settings settings(log_);
    settings.Open(dir_);
    EXPECT_EQ(settings.GetInt("Gem", 0), c.gem);
    EXPECT_EQ(settings.GetInt("Lock", 0), c.lock);
    EXPECT_FALSE(fs::exists(Bad()));
    // These layouts count as sound, not as damage repaired in silence: no copy is set aside and
    // nothing is logged, even where a key appears twice.
    EXPECT_TRUE(log_.Lines().empty());
  }
}

TEST_F(SettingsTest, DamagedLinesCostOnlyThemselves) {
  struct Case {
    const char* name;
    std::string damaged;  // put between two good lines
    const char* logged;   // what the log line says of it
  };
  // The binary row needs the s suffix: it holds null bytes, and a plain C string would end at the
  // first one and lose the '=' after it.
  const Case cases[] = {
      {"not a number", "Player=abc", "Player is not a whole number"},
      {"past int32", "Player=2147483648", "Player out of range"},
      {"plus sign", "Player=+5", "Player is not a whole number"},
      {"space before value", "Player= 5", "Player is not a whole number"},
      {"text after value", "Player=5x", "Player is not a whole number"},
      {"truncated value", "Player=", "Player is not a whole number"},
      {"second equals", "Player=5=6", "Player is not a whole number"},
      {"truncated key", "Unlo", "no '='"},
      {"empty key", "=5", "empty key"},
      {"space in key", "Gem Count=5", "key contains spaces"},
      {"whitespace-only line", "  ", "no '='"},
      {"binary junk", "\x7f\x45LF\x02\x01\x01\0\0\0=\xff\xfe"s, "key contains spaces"},
      {"level past the last", "Lock=999", "Lock=999 is outside 1 to 31"},
      {"no level", "Lock=0", "Lock=0 is outside 1 to 31"},
      {"negative gems", "Gem=-5", "Gem=-5 is outside 0 to 2147483647"},
      {"flag that is not 0 or 1", "UnlockPlayer2=2", "UnlockPlayer2=2 is outside 0 to 1"},
      // Only the file's first bytes may be a byte order mark; a rewrite must not promote it.
      {"byte order mark inside", "\xEF\xBB\xBFGem=5000", "key contains spaces"},
      {"terminal control byte", "Gem\x9b[2J=5", "key contains spaces"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    // With the usual name already taken, the new damaged file has to go to settings.ini.bad.2, and
    // the older copy must keep its content.
    WriteText(Bad(), "older damage\n");
    // Good lines around the damaged one; a damaged key has no good line of its own, so its
    // default shows.
    std::string text = "Sound=1\n" + c.damaged + "\n";
    // Four characters are enough to tell the keys apart: "Gem=", "Lock", "Play". A damaged
    // "Gem=-5" drops the good Gem line, so the default -1 shows below, while "Gem Count=5" does
    // not start with "Gem=" and leaves Gem=500 in.
    for (const char* good : {"Gem=500", "Lock=12", "Player=2"})
      if (!c.damaged.starts_with(std::string(good).substr(0, 4))) text += good + "\n"s;
    WriteText(File(), text);
    log_.Clear();
    {
      Settings settings(log_);
      Limit(settings);
      settings.Open(dir_);
      EXPECT_EQ(settings.GetInt("Sound", -1), 1);
      EXPECT_EQ(settings.GetInt("Gem", -1), c.damaged.starts_with("Gem=") ? -1 : 500);
      EXPECT_EQ(settings.GetInt("Lock", -1), c.damaged.starts_with("Lock=") ? -1 : 12);
      EXPECT_EQ(settings.GetInt("Player", -1), c.damaged.starts_with("Play") ? -1 : 2);
      EXPECT_FALSE(settings.HasKey("UnlockPlayer2"));
      ASSERT_EQ(log_.Lines().size(), 1u);
      EXPECT_TRUE(log_.Contains("line 2 (" + std::string(c.logged))) << log_.Lines()[0];
      EXPECT_TRUE(log_.Contains("settings.ini.bad.2")) << log_.Lines()[0];
      // The damaged file is kept beside the earlier copy, and the file itself is clean now.
      EXPECT_EQ(ReadText(Bad()), "older damage\n");
      EXPECT_EQ(ReadText(dir_ / "settings.ini.bad.2"), text);
      // Newlines on both sides make this a match of a whole line, so the damaged text cannot be
      // found inside a longer good one. The newline added in front lets the file's first line
      // match too.
      EXPECT_EQ(("\n" + ReadText(File())).find("\n" + c.damaged + "\n"), std::string::npos);
    }
    log_.Clear();
    Settings reopened(log_);
    Limit(reopened);
    reopened.Open(dir_);
    EXPECT_EQ(reopened.GetInt("Sound", -1), 1);
    EXPECT_EQ(reopened.GetInt("Gem", -1), c.damaged.starts_with("Gem=") ? -1 : 500);
    EXPECT_TRUE(log_.Lines().empty()) << "the same damage is not found twice";
    EXPECT_FALSE(fs::exists(dir_ / "settings.ini.bad.3"));
  }
}

TEST_F(SettingsTest, DroppedLinesAreListedShortly) {
  std::string text;
  for (int i = 0; i < 500; ++i) text += "junk line " + std::to_string(i) + "\n";
  text += "Gem=7\n";
  WriteText(File(), text);
  Settings settings(log_);
  settings.Open(dir_);
  EXPECT_EQ(settings.GetInt("Gem", -1), 7);
  ASSERT_EQ(log_.Lines().size(), 1u);
  // 500 bad lines with 496 left uncounted by name means four are listed, which keeps the message
  // short however bad the file is.
  EXPECT_TRUE(log_.Contains("and 496 more")) << log_.Lines()[0];
  EXPECT_LT(log_.Lines()[0].size(), 400u);
}

TEST_F(SettingsTest, DamageIsReportedInShortPrintableLines) {
  // At 900 KiB the key would swamp the log if a message quoted it whole, yet the file is still
  // small enough to be read, unlike the one of 2 MiB further down.
  const std::string longKey(900 * 1024, 'K');
  // The control byte stands in a literal of its own because a hex escape takes in the hex digits
  // that follow it: \x9b31 would be read as a single escape, too large for a char.
  const std::string texts[] = {
      longKey + "=x\n",                    // a valid key, cut short
      "Gem" + longKey + "=99999999999\n",  // out of range
      "\x9b"
      "31mGem=1\n\xc2\x9b"
      "2J=4\n",  // 8-bit control sequences, raw and in UTF-8
  };
  for (const std::string& text : texts) {
    WriteText(File(), text);
    log_.Clear();
    Settings settings(log_);
    settings.Open(dir_);
    settings.SetInt("\x9b" + longKey, 1);  // refused, and said so
    // One message is for the file, even when two of its lines are bad, and one is for the refused
    // key.
    ASSERT_EQ(log_.Lines().size(), 2u);
    for (const std::string& line : log_.Lines()) {
      EXPECT_LT(line.size(), 600u);
      // The range 0x20 to 0x7e leaves out escape bytes as well as all parts of multi-byte UTF-8,
      // so quoted damage cannot steer a terminal that shows the log.
      for (unsigned char c : line) ASSERT_TRUE(c >= ' ' && c < 0x7f) << line;
    }
  }
}

TEST_F(SettingsTest, ALinkedFileIsUpdatedWhereItPoints) {
  const fs::path dotfiles = dir_ / "dotfiles";
  fs::create_directory(dotfiles);
  WriteText(dotfiles / "starwake.ini", "Gem=5\nnot a line\n");
  // The link's target is relative, so it has to be resolved against the folder that holds the link
  // and not against the working directory.
  fs::create_symlink(fs::path("dotfiles") / "starwake.ini", File());
  Settings settings(log_);
  settings.Open(dir_);  // the damaged line is repaired through the link
  EXPECT_EQ(settings.GetInt("Gem", 0), 5);
  settings.SetInt("Gem", 6);
  settings.Commit();
  // symlink_status looks at the link itself. A save that renamed its temporary file over the link
  // would leave a regular file here and the old Gem=5 in the linked one.
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(File())));
  EXPECT_EQ(ReadText(dotfiles / "starwake.ini"), "Gem=6\n");
  EXPECT_FALSE(fs::exists(dotfiles / "starwake.ini.tmp"));
  EXPECT_FALSE(fs::exists(Temp()));
}

// Such a file may hold progress that is only out of reach for now: it is never replaced.
TEST_F(SettingsTest, AFileThatCannotBeReadIsLeftAlone) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* why;
  };
  // The pipe has no writer, so a plain blocking open for reading would wait forever. The store has
  // to find out that it is no regular file without getting stuck on it.
  const Case cases[] = {
      {"folder", [](const fs::path& f) { fs::create_directory(f); }, "not a regular file"},
      {"pipe", [](const fs::path& f) { ::mkfifo(f.c_str(), 0600); }, "not a regular file"},
      {"huge file", [](const fs::path& f) { WriteText(f, "Gem=1\n" + std::string(2 << 20, '#')); },
       "larger than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    c.make(File());
    // file_size fails for a folder or a pipe, so a size is taken for the regular file alone; the
    // same test guards the comparison afterwards.
    const auto sizeBefore = fs::is_regular_file(File()) ? fs::file_size(File()) : 0;
    log_.Clear();
    {
      Settings settings(log_);
      settings.Open(dir_);
      EXPECT_EQ(settings.GetInt("Gem", -1), -1);
      settings.SetInt("Gem", 5);
      EXPECT_EQ(settings.GetInt("Gem", -1), 5) << "the game goes on in memory";
      for (int i = 0; i < 100; ++i) settings.Commit();
    }
    // The store has been destroyed by now, so this count includes whatever its destructor might
    // have said or tried to save.
    ASSERT_EQ(log_.Lines().size(), 1u) << "said once";
    EXPECT_TRUE(log_.Contains(c.why)) << log_.Lines()[0];
    EXPECT_TRUE(log_.Contains("saves nothing over it")) << log_.Lines()[0];
    EXPECT_TRUE(fs::exists(File()));
    if (fs::is_regular_file(File())) {
      EXPECT_EQ(fs::file_size(File()), sizeBefore);
    }
    EXPECT_FALSE(fs::exists(Bad()));
    EXPECT_FALSE(fs::exists(Temp()));
  }
}

TEST_F(SettingsTest, AReadOnlyFolderIsReadButNeverWritten) {
  WriteText(File(), "Gem=500\nLock=12\n");
  // A name the write probe needs, taken: the folder cannot be written, whoever runs the test.
  fs::create_directory(dir_ / (".write-probe-" + std::to_string(::getpid())));
  const DataDirResult folder = PrepareDataDir(dir_);
  // A folder that cannot be written is still returned, with writable false and the reason in
  // problem, so that stored progress can be read. Only a folder that is no use at all gives an
  // empty dir.
  ASSERT_EQ(folder.dir, dir_);
  EXPECT_FALSE(folder.writable);
  {
    Settings settings(log_);
    settings.Open(folder.dir, folder.problem, Settings::Access::ReadOnly);
    EXPECT_EQ(settings.GetInt("Gem", -1), 500);
    EXPECT_EQ(settings.GetInt("Lock", -1), 12);
    settings.SetInt("Gem", 400);
    for (int i = 0; i < 100; ++i) settings.Commit();
    EXPECT_EQ(settings.GetInt("Gem", -1), 400);
  }
  // The reason handed to Open is the one line logged: neither the 100 commits nor the destructor
  // adds a complaint about a save that was not going to happen.
  EXPECT_EQ(log_.Lines(), std::vector<std::string>{folder.problem});
  EXPECT_NE(folder.problem.find("cannot be written"), std::string::npos) << folder.problem;
  EXPECT_EQ(ReadText(File()), "Gem=500\nLock=12\n");
  EXPECT_FALSE(fs::exists(Temp()));
}

TEST_F(SettingsTest, TwoCopiesKeepEachOthersChanges) {
  WriteText(File(), "Gem=500\nLock=3\nUnlockPlayer2=0\n");
  Settings a(log_);
  Settings b(log_);
  a.Open(dir_);
  b.Open(dir_);
  a.SetInt("Gem", 400);  // a buys ship 2
  a.SetInt("UnlockPlayer2", 1);
  a.Commit();
  // b loaded Gem=500 before a spent 100, but b changed only Lock. A save writes the keys its own
  // copy set, so b's outdated 500 does not overwrite the stored 400.
  b.SetInt("Lock", 4);  // b wins level 3
  b.Commit();
  EXPECT_EQ(ReadText(File()), "Gem=400\nLock=4\nUnlockPlayer2=1\n");
  EXPECT_EQ(b.GetInt("UnlockPlayer2", -1), 1) << "b's save read what a had saved";
  // b writes the key it changed itself, over a's.
  b.SetInt("Gem", 525);
  b.Commit();
  EXPECT_EQ(ReadText(File()), "Gem=525\nLock=4\nUnlockPlayer2=1\n");
  EXPECT_TRUE(log_.Lines().empty());
}

// The game's rules: gems are a balance, progress and bought ships only grow, the ship is a choice.
void Rules(Settings& s, int missingGems = 0) {
  // missingGems is the balance a change is measured from while the file has no Gem. It has to
  // match the default the caller passes to GetInt: with 100, setting 125 means +25, but with 0 it
  // would mean +125.
  s.Rule("Gem", Settings::Merge::Count, missingGems);
  s.Rule("Lock", Settings::Merge::Largest);
  s.Rule("UnlockPlayer2", Settings::Merge::Largest);
  s.Rule("UnlockPlayer3", Settings::Merge::Largest);
  s.Rule("Player", Settings::Merge::Latest);
}

// Two copies opened on the same progress act, then save in either order: both actions land.
TEST_F(SettingsTest, TwoCopiesActionsCommuteKeyByKey) {
  struct Act {
    // SetInt takes this whole balance, and the store works out the change from what the copy knew.
    int gem;  // the copy's balance after the action
    std::vector<std::pair<std::string, int>> set;
  };
  struct Case {
    const char* name;
    std::string start;
    Act a, b;
    std::string after;  // in either order
  };
  // In the first case a goes from 400 to 200, a change of -200, and b from 400 to 425, a change of
  // +25, so either order ends at 400 - 200 + 25 = 225. With nothing stored the default takes the
  // place of the 400: 100 - 50 + 25 = 75. Where both buy the same ship, both payments count: 500 -
  // 100 - 100 = 300.
  const Case cases[] = {
      {"a buys ship 3 while b wins level 3",
       "Gem=400\nLock=3\n",
       {200, {{"UnlockPlayer3", 1}, {"Player", 3}}},
       {425, {{"Lock", 4}}},
       "Gem=225\nLock=4\nPlayer=3\nUnlockPlayer3=1\n"},
      {"an older copy wins after the other went further",
       "Gem=0\nLock=3\n",
       {25, {{"Lock", 4}}},
       {75, {{"Lock", 6}}},
       "Gem=100\nLock=6\n"},
      {"both buy the same ship",
       "Gem=500\n",
       {400, {{"UnlockPlayer2", 1}}},
       {400, {{"UnlockPlayer2", 1}}},
       "Gem=300\nUnlockPlayer2=1\n"},
      {"nothing stored yet: a missing balance is the default",
       "",
       {100 - 50, {{"UnlockPlayer2", 1}}},
       {100 + 25, {{"Lock", 2}}},
       "Gem=75\nLock=2\nUnlockPlayer2=1\n"},
  };
  for (const Case& c : cases) {
    for (const bool aFirst : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (aFirst ? ", a saves first" : ", b saves first"));
      // Both orders must start from the same file; an empty start means no file at all, not an
      // empty one.
      fs::remove(File());
      if (!c.start.empty()) WriteText(File(), c.start);
      Settings a(log_), b(log_);
      for (Settings* s : {&a, &b}) {
        Limit(*s);
        Rules(*s, 100);
        s->Open(dir_);
      }
      auto apply = [](Settings& s, const Act& act) {
        s.SetInt("Gem", act.gem);
        for (const auto& [key, value] : act.set) s.SetInt(key, value);
      };
      apply(a, c.a);
      apply(b, c.b);
      Settings& first = aFirst ? a : b;
      Settings& second = aFirst ? b : a;
      first.Commit();
      // Read after the second copy's own changes, so that a later rise can come only from what its
      // save merges in.
      const std::uint64_t revision = second.Revision();
      second.Commit();
      EXPECT_EQ(ReadText(File()), c.after);
      // The copy that saved last shows what both did, and says its values changed.
      Settings reader(log_);
      reader.Open(dir_);
      for (const char* key : {"Gem", "Lock", "Player", "UnlockPlayer2", "UnlockPlayer3"})
        EXPECT_EQ(second.GetInt(key, -1), reader.GetInt(key, -1)) << key;
      EXPECT_GT(second.Revision(), revision);
      EXPECT_TRUE(log_.Lines().empty()) << log_.Lines()[0];
    }
  }
}

TEST_F(SettingsTest, AnActionTheStoredBalanceCannotPayIsUndoneWhole) {
  WriteText(File(), "Gem=300\nPlayer=1\n");
  Settings a(log_), b(log_);
  for (Settings* s : {&a, &b}) {
    Limit(*s);
    Rules(*s);
    s->Open(dir_);
  }
  a.SetInt("Gem", 100);  // a buys ship 2 for 200
  a.SetInt("UnlockPlayer2", 1);
  a.SetInt("Player", 2);
  a.Commit();
  // By now the file holds 100. The change of -250 would give -150, below Gem's limit of 0, so it
  // is refused. The three values set before the Commit stand or fall together: without that, b
  // would get the ship or the choice of it unpaid.
  b.SetInt("Gem", 50);  // b, not knowing, buys ship 3 for 250
  b.SetInt("UnlockPlayer3", 1);
  b.SetInt("Player", 3);
  b.Commit();
  EXPECT_EQ(b.GetInt("Gem", 0), 100) << "b's save showed it the stored balance";
  b.SetInt("Lock", 2);  // and then wins: a later action of the same copy still lands
  // Built on the stored 100 that the refused save brought in. From b's old idea of 50 the sum
  // would be 75, and the merge would take that as a loss of 25.
  b.SetInt("Gem", b.GetInt("Gem", 0) + 25);
  b.Commit();
  EXPECT_EQ(ReadText(File()), "Gem=125\nLock=2\nPlayer=2\nUnlockPlayer2=1\n");
  EXPECT_EQ(b.GetInt("UnlockPlayer3", 0), 0);
  // The choice falls back to a's stored 2, not to the 1 that b had loaded at the start.
  EXPECT_EQ(b.GetInt("Player", 0), 2);
  EXPECT_EQ(b.GetInt("Gem", 0), 125);
  ASSERT_EQ(log_.Lines().size(), 1u);
  EXPECT_TRUE(log_.Contains("Gem cannot change by -250 from the stored 100")) << log_.Lines()[0];
  EXPECT_TRUE(log_.Contains("UnlockPlayer3")) << log_.Lines()[0];
}

// The game's first-win rule: Lock only grows, and the win that raises it pays 20 gems beside
// the 5 that any win pays.
void FirstWinRules(Settings& s, int missingGems = 0) {
  Rules(s, missingGems);
  // The payment hangs on Lock rising in the stored file, so of two copies that both reach the same
  // level the later one to save finds no rise and is not paid the 20.
  s.Reward("Lock", "Gem", 20);
}

// A win of `level` as the game makes one: Lock first, its rise rewarded, then the balance.
void Win(Settings& s, int level, int missingGems = 0) {
  // Has to be read before the rise is set. Where nothing is saved SetIntRewarded adds the 20 at
  // once, and a balance read after it would make gem + 25 count them twice.
  const int gem = s.GetInt("Gem", missingGems);
  // Lock is the highest level open to play, so a win below it is a replay and pays 5. A win at
  // Lock itself is a first win: level 3 with Lock=3 raises Lock to 4.
  if (level < s.GetInt("Lock", 1)) {
    s.SetInt("Gem", gem + 5);
    return;
  }
  s.SetIntRewarded("Lock", level + 1);
  // The 25 holds the reward of 20 and the usual 5. It shows at once, and the save settles it: if
  // another copy has already stored the same rise, 20 are taken off and 5 remain.
  s.SetInt("Gem", gem + 25);
}

// Two copies win on the same progress and save in either order: a first win is paid as one
// only once, and a plain raise of Lock pays nothing.
TEST_F(SettingsTest, AFirstWinIsPaidOnceWhicheverCopySavesFirst) {
  struct Act {
    int win;   // the level won; 0: none
    int lock;  // else a plain raise of Lock to this, as a restore or an import makes
  };
  struct Case {
    const char* name;
    std::string start;
    Act a, b;
    std::string after;  // in either order
  };
  // Two first wins of level 3 give 0 + 25 + 5 = 30: whichever copy saves second is paid as for a
  // replay. A first win beside a replay gives 10 + 25 + 5 = 40, and from the default balance two
  // first wins give 100 + 25 + 5 = 130.
  const Case cases[] = {
      {"both win the same level first", "Gem=0\nLock=3\n", {3, 0}, {3, 0}, "Gem=30\nLock=4\n"},
      {"a first win and a replay", "Gem=10\nLock=3\n", {3, 0}, {2, 0}, "Gem=40\nLock=4\n"},
      {"two replays", "Gem=0\nLock=5\n", {3, 0}, {4, 0}, "Gem=10\nLock=5\n"},
      {"a plain raise pays nothing", "Gem=0\nLock=3\n", {0, 6}, {0, 0}, "Gem=0\nLock=6\n"},
      {"nothing stored yet: the balance starts from its default", "", {1, 0}, {1, 0},
       "Gem=130\nLock=2\n"},
  };
  for (const Case& c : cases) {
    for (const bool aFirst : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (aFirst ? ", a saves first" : ", b saves first"));
      fs::remove(File());
      if (!c.start.empty()) WriteText(File(), c.start);
      const int missingGems = c.start.empty() ? 100 : 0;
      Settings a(log_), b(log_);
      for (Settings* s : {&a, &b}) {
        Limit(*s);
        FirstWinRules(*s, missingGems);
        s->Open(dir_);
      }
      auto act = [&](Settings& s, const Act& what) {
        const int before = s.GetInt("Gem", missingGems);
        // Decided before Win raises Lock. Afterwards a first win of level 3 would be compared with
        // Lock=4 and look like a replay.
        const bool first = what.win >= s.GetInt("Lock", 1);
        if (what.win > 0) Win(s, what.win, missingGems);
        if (what.lock > 0) s.SetInt("Lock", what.lock);
        // Shown at once, before any save.
        EXPECT_EQ(s.GetInt("Gem", missingGems) - before, what.win == 0 ? 0 : first ? 25 : 5);
      };
      act(a, c.a);
      act(b, c.b);
      (aFirst ? a : b).Commit();
      Settings& second = aFirst ? b : a;
      second.Commit();
      EXPECT_EQ(ReadText(File()), c.after);
      // What the second save found is in its memory, for the game to show.
      Settings reader(log_);
      reader.Open(dir_);
      // Where both won the same level the second copy showed 25 gems for it. Its save found the
      // level already won, so its memory has to move to the stored balance as well.
      EXPECT_EQ(second.GetInt("Gem", -1), reader.GetInt("Gem", -1));
      EXPECT_TRUE(log_.Lines().empty()) << log_.Lines()[0];
    }
  }
}

TEST_F(SettingsTest, EachFirstWinIsPaidOnceAcrossSavesRetriesAndRestarts) {
  WriteText(File(), "Gem=0\nLock=3\n");
  {
    Settings s(log_);
    Limit(s);
    FirstWinRules(s);
    s.Open(dir_);
    Win(s, 3);
    s.Commit();
    EXPECT_EQ(ReadText(File()), "Gem=25\nLock=4\n");
    Win(s, 3);  // a replay
    s.Commit();
    EXPECT_EQ(ReadText(File()), "Gem=30\nLock=4\n");
  }
  // A first win and a replay wait behind a held lock and land in one save.
  Settings s(log_);
  Limit(s);
  FirstWinRules(s);
  s.Open(dir_);
  // Opened without O_CREAT: the lock file must be there already, left by the saves in the block
  // above.
  const int other = ::open(Lock().c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(other, 0);
  // flock belongs to the open file description, not to the process, so this second descriptor
  // shuts out the store's own saves just as another process would.
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  Win(s, 4);
  s.Commit();
  Win(s, 2);
  s.Commit();
  EXPECT_TRUE(s.Pending());
  // From the stored 30, the first win of level 4 adds 25 and the replay of level 2 adds 5. The
  // save that lands later must reach the same 60, although the two were committed separately.
  EXPECT_EQ(s.GetInt("Gem", 0), 60);
  ::close(other);
  ASSERT_TRUE(s.Flush());
  EXPECT_EQ(ReadText(File()), "Gem=60\nLock=5\n");
  EXPECT_EQ(s.GetInt("Gem", 0), 60);

  // Reopened: the level stored as won is no first win any more.
  Settings again(log_);
  Limit(again);
  FirstWinRules(again);
  again.Open(dir_);
  // Lock is stored as 5 already, so setting it to 5 is no rise and pays nothing, even though this
  // store has not paid for it itself.
  again.SetIntRewarded("Lock", 5);
  again.Commit();
  EXPECT_EQ(ReadText(File()), "Gem=60\nLock=5\n");
}

TEST_F(SettingsTest, APaymentStopsAtTheTopOfItsBalance) {
  // Seven below the top, the reward of 20 does not fit. The sum has to stop at INT_MAX instead of
  // overflowing, and the rise of Lock is kept although it is paid only in part.
  WriteText(File(), "Gem=" + std::to_string(INT_MAX - 7) + "\n");
  Settings s(log_);
  Limit(s);
  FirstWinRules(s);
  s.Open(dir_);
  s.SetIntRewarded("Lock", 2);
  s.Commit();
  EXPECT_EQ(ReadText(File()), "Gem=" + std::to_string(INT_MAX) + "\nLock=2\n");
  EXPECT_TRUE(log_.Lines().empty());
}

// Where nothing is saved there is no save to pay at: the rise pays when it is set, once.
TEST_F(SettingsTest, WithoutAFolderARisePaysInMemory) {
  for (const bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "read-only folder" : "no folder");
    fs::remove(File());
    Settings s(log_);
    Limit(s);
    FirstWinRules(s);
    if (readOnly) {
      WriteText(File(), "Gem=1\n");
      s.Open(dir_, "read-only", Settings::Access::ReadOnly);
    } else {
      s.Open(std::nullopt);
    }
    // 0 without a folder and 1 with the read-only file, which is loaded even though it is not
    // written.
    const int start = s.GetInt("Gem", 0);
    const std::uint64_t revision = s.Revision();
    Win(s, 1);
    EXPECT_EQ(s.GetInt("Gem", 0), start + 25);
    EXPECT_GT(s.Revision(), revision);
    Win(s, 1);
    s.SetIntRewarded("Lock", 2);
    // The second win is a replay, 5 gems, and setting Lock to the 2 it already has pays nothing:
    // 25 + 5 + 0 = 30.
    EXPECT_EQ(s.GetInt("Gem", 0), start + 30);
    if (readOnly) {
      EXPECT_EQ(ReadText(File()), "Gem=1\n");
    }
  }
}

// Held out during a level, what another copy saves reaches this copy's values only when the
// hold ends; this copy's saves still land and merge, and a refused one is undone then.
TEST_F(SettingsTest, HeldOutOtherCopiesComeInOnlyWhenTheHoldEnds) {
  WriteText(File(), "Gem=100\nLock=3\n");
  Settings a(log_), b(log_);
  for (Settings* s : {&a, &b}) {
    Limit(*s);
    FirstWinRules(*s);
    s->Open(dir_);
  }
  a.HoldOthers(true);
  b.SetInt("Taught", 1);
  Win(b, 3);
  b.Commit();
  const std::uint64_t revision = a.Revision();
  Win(a, 3);  // shown as a first win: its copy does not know better yet
  a.SetInt("Seconds", 7);
  a.Commit();
  // b stored 125 and Lock=4 first, so a's win lands as a replay: 125 + 5 = 130. The hold does not
  // delay a's saves; it only keeps what they find out of a's values.
  EXPECT_EQ(ReadText(File()), "Gem=130\nLock=4\nSeconds=7\nTaught=1\n");
  EXPECT_FALSE(a.HasKey("Taught")) << "the other copy's flag stays out";
  // a still shows its own sum, 100 + 25, although the file now says 130.
  EXPECT_EQ(a.GetInt("Gem", 0), 125);
  a.Commit();
  EXPECT_FALSE(a.HasKey("Taught"));
  a.HoldOthers(false);
  EXPECT_GT(a.Revision(), revision);
  EXPECT_EQ(a.GetInt("Taught", 0), 1);
  EXPECT_EQ(a.GetInt("Gem", 0), 130) << "paid for a replay after all";

  // An action still pending when the hold ends is saved then, and what it finds comes in.
  a.HoldOthers(true);
  b.SetInt("SeenGun", 1);
  b.Commit();
  a.SetInt("Seconds", 9);
  // No Commit comes before this: ending the hold has to save the pending Seconds itself and then
  // let in SeenGun, which b stored meanwhile.
  a.HoldOthers(false);
  EXPECT_FALSE(a.Pending());
  EXPECT_EQ(a.GetInt("SeenGun", 0), 1);
  EXPECT_EQ(ReadText(File()), "Gem=130\nLock=4\nSeconds=9\nSeenGun=1\nTaught=1\n");
}

// A run watched again plays on a scratch store: it sees only what it was given, its changes and
// what they pay stay in memory, nothing reaches the disk, and this copy's own values and
// unsaved changes come back whole afterwards.
TEST_F(SettingsTest, AScratchStoreStandsInWithoutTouchingTheStoredOne) {
  WriteText(File(), "Gem=40\nLock=3\nStars1=1\n");
  Settings s(log_);
  Limit(s);
  FirstWinRules(s);
  s.Open(dir_);
  s.SetInt("Lock", 4);  // this copy's change, not saved yet when the watching starts
  std::uint64_t revision = s.Revision();
  // The scratch store starts from the given values alone. Gem and Lock read as missing even though
  // the stored file and this copy's unsaved change both have them.
  s.BeginScratch({{"Taught", 1}});
  EXPECT_TRUE(s.InScratch());
  EXPECT_GT(s.Revision(), revision);
  EXPECT_EQ(s.GetInt("Gem", -1), -1);
  EXPECT_FALSE(s.HasKey("Lock"));
  EXPECT_EQ(s.GetInt("Taught", 0), 1);

  s.SetInt("Gem", 25);
  s.SetIntRewarded("Lock", 2);
  EXPECT_EQ(s.GetInt("Gem", 0), 45) << "the rise pays at once";
  // Commits go on while the scratch store is in place. They must write neither its values nor the
  // unsaved Lock=4 set aside beneath it, so the file keeps Lock=3.
  for (int frame = 0; frame < 100; ++frame) s.Commit();
  EXPECT_EQ(ReadText(File()), "Gem=40\nLock=3\nStars1=1\n");
  EXPECT_EQ(s.PendingKeys(), std::vector<std::string>{"Lock"}) << "only this copy's own change";

  revision = s.Revision();
  s.EndScratch();
  EXPECT_FALSE(s.InScratch());
  EXPECT_GT(s.Revision(), revision);
  EXPECT_EQ(s.GetInt("Gem", 0), 40);
  EXPECT_EQ(s.GetInt("Stars1", 0), 1);
  EXPECT_FALSE(s.HasKey("Taught"));
  s.Commit();
  // Lock=4 was set with a plain SetInt, so saving it pays no reward and Gem stays 40; the 45 of
  // the scratch store is gone.
  EXPECT_EQ(ReadText(File()), "Gem=40\nLock=4\nStars1=1\n");
  EXPECT_TRUE(s.Saved()) << "nothing of the scratch store counts as lost";
  EXPECT_TRUE(log_.Lines().empty()) << log_.Lines()[0];
}

// Each copy's actions queue up while the other holds the lock; none is lost or counted twice.
TEST_F(SettingsTest, CopiesSavingAtOnceApplyEveryAction) {
  constexpr int kCopies = 2;
  constexpr int kActions = 150;
  WriteText(File(), "Gem=0\nLock=1\n");
  std::vector<pid_t> copies;
  for (int copy = 0; copy < kCopies; ++copy) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child makes its own log and store, sharing nothing with the other copy but the folder.
    // It leaves by _exit so that the test framework and the fixture do not clean up in the child
    // as well. That skips destructors too, so the flush before it is what saves the last actions.
    if (pid == 0) {
      Log log;
      log.Capture(true);
      Settings s(log);
      Limit(s);
      Rules(s);
      s.Open(dir_);
      for (int i = 1; i <= kActions; ++i) {
        s.SetInt("Gem", s.GetInt("Gem", 0) + 5);  // a replayed level
        // Runs through 2 to 31 and starts over at 1, with 31 first reached at i = 30. The max
        // keeps a copy from setting a lower level than it has seen.
        s.SetInt("Lock", std::max(s.GetInt("Lock", 1), i % 31 + 1));
        s.Commit();
      }
      ::_exit(s.Flush(std::chrono::seconds(20)) ? 0 : 1);
    }
    copies.push_back(pid);
  }
  // Each copy gives up flushing after 20 s, so one still running at a minute has hung.
  const test::Deadline deadline = test::After(std::chrono::seconds(60));
  for (const pid_t pid : copies) {
    // A copy that hangs or fails gives an EXPECT and not an ASSERT, so the loop goes on and waits
    // for the other one as well.
    const std::optional<int> status = test::WaitOrKill(pid, deadline);
    EXPECT_TRUE(status) << "a copy was still running after a minute";
    if (status) {
      EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    }
  }
  // Two copies with 150 actions of 5 gems each come to 1500. An update lost between reading and
  // writing the file would leave less, and one applied again after a retry would leave more.
  EXPECT_EQ(ReadText(File()), "Gem=" + std::to_string(5 * kActions * kCopies) + "\nLock=31\n");
}

TEST_F(SettingsTest, AFlushThatCannotSaveNamesWhatIsLost) {
  Settings settings(log_);
  settings.Open(dir_);
  settings.SetInt("Gem", 5);
  settings.SetInt("Lock", 2);
  settings.Commit();
  EXPECT_TRUE(settings.Saved());
  const int other = ::open(Lock().c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  settings.SetInt("Gem", 30);
  settings.SetInt("Player", 3);
  EXPECT_FALSE(settings.Flush(std::chrono::milliseconds(300)));
  EXPECT_FALSE(settings.Saved());
  // Sorted, and without Lock, which an earlier commit had saved. What is reported as lost is the
  // unsaved changes, not everything the store holds.
  EXPECT_EQ(settings.PendingKeys(), (std::vector<std::string>{"Gem", "Player"}));
  EXPECT_TRUE(log_.Contains("the changes to Gem, Player could not be saved"))
      << log_.Lines().back();
  EXPECT_EQ(ReadText(File()), "Gem=5\nLock=2\n");
  ::close(other);
  // The failed flush kept its changes, so once the lock is free the same values still reach the
  // file.
  EXPECT_TRUE(settings.Flush());
  EXPECT_EQ(ReadText(File()), "Gem=30\nLock=2\nPlayer=3\n");
}

// Where the game could not save from the start nothing is ever pending, yet what was changed is
// not on disk: the flush at exit fails for it and names it; with nothing changed it succeeds.
TEST_F(SettingsTest, AFlushWhereNothingCanBeSavedFailsForWhatWasChanged) {
  struct Case {
    const char* name;
    std::function<void(Settings&)> open;
    const char* where;
  };
  // Without a folder there is no path to name, so the message says so; the other two have one, and
  // the text is checked up to its opening quote.
  const Case cases[] = {
      {"no folder", [](Settings& s) { s.Open(std::nullopt); }, "(no data folder)"},
      {"read-only folder",
       [this](Settings& s) { s.Open(dir_, "read-only", Settings::Access::ReadOnly); },
       "to '"},
      {"unreadable file",
       [this](Settings& s) {
         fs::create_directory(File());
         s.Open(dir_);
       },
       "to '"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    log_.Clear();
    Settings settings(log_);
    c.open(settings);
    EXPECT_TRUE(settings.Flush()) << "nothing changed, nothing lost";
    EXPECT_TRUE(settings.Saved());
    settings.SetInt("Lock", 2);
    settings.Commit();
    settings.SetInt("Gem", 25);
    // Pending means that a later commit can still save it, which is not so here. A caller has to
    // ask Saved, not Pending, to learn whether progress would be lost.
    EXPECT_FALSE(settings.Pending());
    EXPECT_FALSE(settings.Flush(std::chrono::milliseconds(100)));
    EXPECT_FALSE(settings.Saved());
    ASSERT_FALSE(log_.Lines().empty());
    const std::string& said = log_.Lines().back();
    // Both keys are named, in sorted order, though one was set before a Commit and one after it:
    // where nothing can be saved, a Commit settles nothing.
    EXPECT_NE(said.find("the changes to Gem, Lock could not be saved " + std::string(c.where)),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("are lost"), std::string::npos) << said;
  }
}

TEST_F(SettingsTest, AHeldLockPostponesTheSaveInsteadOfFreezing) {
  {
    // This store saves when the block ends, which leaves both the file and the lock file that is
    // opened below.
    Settings setup(log_);
    setup.Open(dir_);
    setup.SetInt("Gem", 1);
  }
  Settings settings(log_);
  settings.Open(dir_);
  const int other = ::open(Lock().c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);  // another copy, mid-save

  settings.SetInt("Gem", 2);
  for (int i = 0; i < 100; ++i) settings.Commit();  // returns: the wait is bounded
  EXPECT_EQ(ReadText(File()), "Gem=1\n");
  EXPECT_TRUE(settings.Pending());
  ASSERT_EQ(log_.Lines().size(), 1u) << "said once, however often it is retried";
  EXPECT_TRUE(log_.Contains("another copy of the game")) << log_.Lines()[0];

  ASSERT_EQ(::flock(other, LOCK_UN), 0);
  ::close(other);
  // The test leaves open which of the next commits tries again, as long as one of the first
  // hundred does. The loop stops at the first success.
  for (int i = 0; i < 100 && settings.Pending(); ++i) settings.Commit();
  EXPECT_FALSE(settings.Pending()) << "retried by later commits";
  EXPECT_EQ(ReadText(File()), "Gem=2\n");
  EXPECT_EQ(CountLinesWith(log_, "again"), 1) << "and the recovery is said";
}

TEST_F(SettingsTest, ALinkAtTheTempNameIsNeverFollowed) {
  const fs::path target = dir_ / "precious";
  WriteText(target, "keep me\n");
  // A save that opened the temporary name in the ordinary way would follow this link and overwrite
  // the file it points to.
  fs::create_symlink(target, Temp());
  Settings settings(log_);
  settings.Open(dir_);
  settings.SetInt("Gem", 5);
  settings.Commit();
  EXPECT_EQ(ReadText(target), "keep me\n");
  EXPECT_EQ(ReadText(File()), "Gem=5\n");
  EXPECT_FALSE(fs::is_symlink(File()));
  // Asks about the name itself. exists on the plain path would follow a link left behind and
  // answer for its target.
  EXPECT_FALSE(fs::exists(fs::symlink_status(Temp())));
  EXPECT_TRUE(log_.Lines().empty());
}

// Permission bits do not stop root, so each failure is provoked in a way that holds for
// any user.
TEST_F(SettingsTest, FailedSaveKeepsTheOldFileSaysSoOnceAndIsRetried) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> block;
    std::function<void(const fs::path&)> unblock;
    int error;
  };
  // The size limit applies to the whole process, so the value in force is kept here and put back
  // by the last case.
  rlimit savedLimit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &savedLimit), 0);
  const Case cases[] = {
      {"temp name taken by a folder",
       [](const fs::path& dir) { fs::create_directory(dir / "settings.ini.tmp"); },
       [](const fs::path& dir) { fs::remove(dir / "settings.ini.tmp"); }, EISDIR},
      {"lock name taken by a folder",
       [](const fs::path& dir) {
         // The save before this one left a lock file, which has to go before a folder can take its
         // name.
         fs::remove(dir / "settings.ini.lock");
         fs::create_directory(dir / "settings.ini.lock");
       },
       [](const fs::path& dir) { fs::remove(dir / "settings.ini.lock"); }, EISDIR},
      // Lets the first few bytes through, so the write fails after the temp file exists: as
      // on a full disk.
      {"file size limit",
       [&](const fs::path&) {
         // By default this signal ends the process. Ignored, it lets the write fail with EFBIG
         // instead, which the store can then report.
         std::signal(SIGXFSZ, SIG_IGN);
         rlimit tiny = savedLimit;
         // Four bytes let "Gem=" through and stop the rest. Only the soft limit is lowered,
         // because a process without privileges may raise that again up to the hard one.
         tiny.rlim_cur = 4;
         ::setrlimit(RLIMIT_FSIZE, &tiny);
       },
       [&](const fs::path&) {
         ::setrlimit(RLIMIT_FSIZE, &savedLimit);
         std::signal(SIGXFSZ, SIG_DFL);
       },
       EFBIG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(File());
    Settings settings(log_);
    settings.Open(dir_);
    settings.SetInt("Gem", 1);
    settings.SetInt("Lock", 1);
    settings.Commit();
    const std::string before = ReadText(File());
    log_.Clear();

    // Nothing is asserted until the folder is unblocked: a failing ASSERT would return at once and
    // leave the process with its four-byte limit.
    c.block(dir_);
    for (int round = 0; round < 3; ++round) {
      // A new value in every round gives the store something fresh to save, and still the failure
      // may be logged only once. The last round sets 2 + 2 = 4, the value that has to survive.
      settings.SetInt("Gem", 2 + round);
      for (int i = 0; i < 100; ++i) settings.Commit();
    }
    c.unblock(dir_);

    EXPECT_EQ(ReadText(File()), before);
    // The write cut off by the size limit had already made its temporary file, and the store has
    // to clear that away.
    EXPECT_FALSE(fs::is_regular_file(Temp()));
    ASSERT_EQ(log_.Lines().size(), 1u);
    EXPECT_TRUE(log_.Contains("settings.ini")) << log_.Lines()[0];
    EXPECT_TRUE(log_.Contains(std::strerror(c.error))) << log_.Lines()[0];
    EXPECT_EQ(settings.GetInt("Gem", 0), 4);

    // Flush tries at once and does not depend on how later commits space their retries. The second
    // log line is the one that says saving works again.
    settings.Flush();
    EXPECT_EQ(ReadText(File()), "Gem=4\nLock=1\n");
    EXPECT_EQ(log_.Lines().size(), 2u);
    EXPECT_TRUE(log_.Contains("again"));
  }
}

TEST_F(SettingsTest, UnchangedValueDoesNotWrite) {
  Settings settings(log_);
  settings.Open(dir_);
  settings.SetInt("Gem", 1);
  settings.Commit();
  // Any write would now fail and say so.
  ASSERT_TRUE(fs::create_directory(Temp()));
  settings.SetInt("Gem", 1);
  // Setting a key to the value it already has leaves nothing to save, so the blocked temporary
  // name is not even touched.
  EXPECT_FALSE(settings.Pending());
  settings.Commit();
  EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(SettingsTest, KeysThatCouldNotBeReadBackAreRefused) {
  // Written to the file, these would not come back as the same key: '=' would end the key early, a
  // line break would split the entry in two, and blanks are refused when the file is read. The s
  // suffix keeps the null byte in the last one.
  const std::string keys[] = {"", "two words", "a=b", "line\nbreak", "tab\there", "nul\0"s};
  Settings settings(log_);
  settings.Open(dir_);
  settings.SetInt("Gem", 1);
  for (const std::string& key : keys) {
    SCOPED_TRACE(key);
    log_.Clear();
    settings.SetInt(key, 9);
    EXPECT_FALSE(settings.HasKey(key));
    EXPECT_EQ(log_.Lines().size(), 1u);
  }
  settings.Commit();
  log_.Clear();
  Settings reopened(log_);
  reopened.Open(dir_);
  EXPECT_EQ(reopened.GetInt("Gem", 0), 1);
  EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(SettingsTest, MemoryOnlyUntilOpened) {
  Settings settings(log_);
  EXPECT_FALSE(settings.Persistent());
  EXPECT_TRUE(settings.FilePath().empty());
  settings.SetInt("Gem", 3);
  EXPECT_EQ(settings.GetInt("Gem", 0), 3);
  EXPECT_FALSE(settings.Pending());
  EXPECT_TRUE(log_.Lines().empty());

  settings.Open(std::nullopt);
  EXPECT_EQ(log_.Lines().size(), 1u);
  // Open without a folder keeps what was set before it; the one log line tells the player that
  // nothing will be saved.
  EXPECT_EQ(settings.GetInt("Gem", 0), 3);
}

// Restores the variables DefaultDataDir reads, whatever the test set them to.
class ScopedEnv {
 public:
  // Copies the value, because the pointer from getenv may no longer hold once the variable is
  // changed. A variable that was not set leaves saved_ empty, which is not the same as being set
  // to an empty string.
  explicit ScopedEnv(const char* name) : name_(name) {
    if (const char* value = std::getenv(name)) saved_ = value;
  }
  ~ScopedEnv() { Set(saved_ ? saved_->c_str() : nullptr); }
  void Set(const char* value) {
    // A null pointer removes the variable; an empty string sets it to empty. The cases below need
    // both.
    if (value)
      ::setenv(name_, value, 1);
    else
      ::unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name has to outlive this object; the tests pass string
  // literals.
  const char* name_;
  std::optional<std::string> saved_;
};

using SettingsDataDirTest = SettingsTest;

TEST_F(SettingsDataDirTest, DefaultFollowsTheEnvironment) {
  struct Case {
    const char* xdg;  // nullptr: unset
    const char* home;
    std::optional<fs::path> expected;
  };
  // An XDG_DATA_HOME that is empty or relative is passed over as if it were not set, and HOME
  // takes its place. HOME has to be absolute as well, or there is no folder: a relative one would
  // put the saves wherever the game was started.
  const Case cases[] = {
      {"/x/data", "/h", fs::path("/x/data/starwake")},
      {"", "/h", fs::path("/h/.local/share/starwake")},
      {"relative/data", "/h", fs::path("/h/.local/share/starwake")},
      {nullptr, "/h", fs::path("/h/.local/share/starwake")},
      {"/x/data", nullptr, fs::path("/x/data/starwake")},
      {nullptr, nullptr, std::nullopt},
      {nullptr, "", std::nullopt},
      {"", "relative/home", std::nullopt},
  };
  // Made before the first change, so that both variables return to their old values when the test
  // ends, even after a failure.
  ScopedEnv xdg("XDG_DATA_HOME");
  ScopedEnv home("HOME");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("XDG_DATA_HOME=") + (c.xdg ? c.xdg : "(unset)") +
                 " HOME=" + (c.home ? c.home : "(unset)"));
    xdg.Set(c.xdg);
    home.Set(c.home);
    EXPECT_EQ(DefaultDataDir(), c.expected);
  }
}

TEST_F(SettingsDataDirTest, PreparesTheDefaultFolder) {
  ScopedEnv xdg("XDG_DATA_HOME");
  ScopedEnv home("HOME");
  xdg.Set(dir_.c_str());
  const DataDirResult result = PrepareDataDir(std::nullopt);
  EXPECT_EQ(result.dir, dir_ / "starwake");
  EXPECT_TRUE(result.problem.empty());
  EXPECT_TRUE(fs::is_directory(dir_ / "starwake"));

  xdg.Set(nullptr);
  home.Set(nullptr);
  const DataDirResult homeless = PrepareDataDir(std::nullopt);
  // With neither variable there is no place to guess at. The result has no folder but does carry a
  // reason that can be passed on to Open.
  EXPECT_EQ(homeless.dir, std::nullopt);
  EXPECT_FALSE(homeless.problem.empty());
}

TEST_F(SettingsDataDirTest, CreatesNestedFoldersPrivately) {
  const fs::path nested = dir_ / "a" / "b" / "c";
  const DataDirResult result = PrepareDataDir(nested);
  ASSERT_EQ(result.dir, nested) << result.problem;
  EXPECT_TRUE(result.problem.empty());
  for (const fs::path& folder : {dir_ / "a", dir_ / "a" / "b", nested}) {
    SCOPED_TRACE(folder.string());
    // The folders made on the way count as much as the last one: mode 0700 on each, not what the
    // umask would leave.
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
  }
  EXPECT_TRUE(fs::is_empty(nested)) << "the write probe was left behind";
}

TEST_F(SettingsDataDirTest, FileInTheWayMeansNoSaving) {
  const fs::path blocker = dir_ / "blocked";
  // The file stands once where the folder itself should be and once where a parent of it should
  // be. Both have to end in no folder at all and a message that quotes the path asked for.
  const fs::path targets[] = {blocker, blocker / "inner"};
  for (const fs::path& target : targets) {
    SCOPED_TRACE(target.string());
    WriteText(blocker, "not a folder");
    log_.Clear();
    const DataDirResult result = PrepareDataDir(target);
    EXPECT_EQ(result.dir, std::nullopt);
    EXPECT_NE(result.problem.find("'" + target.string() + "'"), std::string::npos)
        << result.problem;

    Settings settings(log_);
    settings.Open(result.dir, result.problem);
    settings.SetInt("Gem", 3);
    settings.SetInt("Gem", 4);
    EXPECT_EQ(settings.GetInt("Gem", 0), 4);
    EXPECT_FALSE(settings.Persistent());
    EXPECT_TRUE(settings.FilePath().empty());
    EXPECT_EQ(log_.Lines(), std::vector<std::string>{result.problem});
    // The blocking file is still the one entry: no folder, probe, lock or settings file was made
    // beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
    EXPECT_EQ(ReadText(blocker), "not a folder");
  }
}

}  // namespace
}  // namespace sw

/*
 * Exercises bringing an exported settings file into a live store. Check parses text into values
 * and a list of dropped lines, Import merges values key by key under the registered rules, and
 * Commit writes the outcome. GameRules runs before a store is opened, so that loading and merging
 * both follow the limits and rules.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/Log.h"
#include "platform/Settings.h"
#include "support/TempFolder.h"

namespace sw {
namespace {

using test::ReadText;
using test::WriteText;

// The game's kinds of key: a balance, progress, a reward on progress, a record, a choice.
void GameRules(Settings& s) {
  s.Limit("Gem", 0, INT_MAX);
  s.Limit("Lock", 1, 31);
  s.Limit("Stars1", 0, 3);
  s.Rule("Gem", Settings::Merge::Count);
  s.Rule("Lock", Settings::Merge::Largest);
  s.Rule("Stars1", Settings::Merge::Largest);
  s.Reward("Stars1", "Gem", 5);
  s.Rule("Wins", Settings::Merge::Count);
  s.Rule("Player", Settings::Merge::Latest);
}

class SettingsImportTest : public test::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    log_.Capture(true);
  }
  Log log_;
};

TEST_F(SettingsImportTest, KeepsTheLargerOfProgressAndCountsAndTakesTheChoices) {
  struct Case {
    const char* key;
    int here;
    int imported;
    int after;
  };
  // Each rule both ways round: an import never lowers what is here.
  const Case cases[] = {
      {"Gem", 120, 300, 300},  {"Gem", 300, 120, 300},  {"Lock", 4, 9, 9},  {"Lock", 9, 4, 9},
      {"Wins", 7, 3, 7},       {"Wins", 3, 7, 7},       {"Player", 2, 4, 4}, {"Player", 4, 2, 2},
      {"Unknown", 1, 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.here) + " <- " +
                 std::to_string(c.imported));
    Settings s(log_);
    GameRules(s);
    s.Open(dir_);
    s.SetInt(c.key, c.here);
    s.Commit();
    // An import takes the larger count instead of adding: Wins 7 with 3 imported stays 7, not 10.
    // Player, a choice, takes the imported value even when it is smaller, and so does a key
    // without a rule take what it is given.
    s.Import({{c.key, c.imported}});
    EXPECT_EQ(s.GetInt(c.key, -1), c.after);
    s.Commit();
    Settings reread(log_);
    GameRules(reread);
    reread.Open(dir_);
    EXPECT_EQ(reread.GetInt(c.key, -1), c.after) << "as saved";
    // The next case must not load this one's key from the file.
    std::filesystem::remove(dir_ / "settings.ini");
  }
}

TEST_F(SettingsImportTest, TheSameFileTwiceOrOnesOwnExportChangesNothing) {
  Settings s(log_);
  GameRules(s);
  s.Open(dir_);
  s.SetInt("Gem", 250);
  s.SetInt("Lock", 6);
  s.SetInt("Stars1", 2);
  s.SetInt("Wins", 5);
  s.Commit();
  const std::string exported = ReadText(dir_ / "settings.ini");
  const Settings::Values own = s.Check(exported).values;

  EXPECT_TRUE(s.Import(own).empty()) << "its own export brings nothing new";
  s.Commit();
  EXPECT_EQ(ReadText(dir_ / "settings.ini"), exported);

  const Settings::Values richer = {{"Gem", 400}, {"Lock", 9}, {"Stars1", 3}, {"Wins", 2}};
  // The result has one entry for each key that changed, here Gem, Lock and Stars1.
  EXPECT_EQ(s.Import(richer).size(), 3u);  // Wins stays 5
  s.Commit();
  const std::string once = ReadText(dir_ / "settings.ini");
  EXPECT_TRUE(s.Import(richer).empty());
  s.Commit();
  EXPECT_EQ(ReadText(dir_ / "settings.ini"), once) << "a second import of it";
  // The star came with the exporter's balance, which had paid for it: no second payment.
  EXPECT_EQ(s.GetInt("Gem", 0), 400);
  EXPECT_EQ(s.GetInt("Stars1", 0), 3);
  EXPECT_EQ(s.GetInt("Wins", 0), 5);
}

TEST_F(SettingsImportTest, AnotherCopysLaterSaveStillMergesOverTheImport) {
  Settings importer(log_), other(log_);
  GameRules(importer);
  GameRules(other);
  importer.Open(dir_);
  other.Open(dir_);
  importer.Import({{"Gem", 500}, {"Lock", 8}});
  importer.Commit();
  // This store opened before the import and still sees a balance of 0, so its change is +30.
  // Merged as a count onto the stored 500, that gives 530.
  other.SetInt("Gem", 30);  // another copy earned 30 gems before it saw the import
  other.Commit();
  Settings reread(log_);
  GameRules(reread);
  reread.Open(dir_);
  EXPECT_EQ(reread.GetInt("Gem", 0), 530);
  EXPECT_EQ(reread.GetInt("Lock", 0), 8);
}

TEST_F(SettingsImportTest, CheckTakesGoodLinesAndNamesTheDamagedOnes) {
  Settings s(log_);
  GameRules(s);
  const Settings::Checked checked =
      s.Check("Gem=40\nLock=99\nno equals here\nStars1=2\nPlayer=x\n\xff\xfe=1\n");
  // Four lines go: Lock=99 is above 31, one has no '=', x is not a number, and the last key is not
  // printable text. The damage does not cost the good lines around it.
  EXPECT_EQ(checked.values, (Settings::Values{{"Gem", 40}, {"Stars1", 2}}));
  ASSERT_EQ(checked.dropped.size(), 4u);
  EXPECT_NE(checked.dropped[0].find("line 2"), std::string::npos) << checked.dropped[0];
  EXPECT_NE(checked.dropped[1].find("line 3"), std::string::npos) << checked.dropped[1];
}

TEST_F(SettingsImportTest, WithoutAFolderTheImportStaysInMemory) {
  Settings s(log_);
  GameRules(s);
  s.Open(std::nullopt);
  EXPECT_EQ(s.Import({{"Lock", 5}, {"Stars1", 3}}).size(), 2u);
  EXPECT_EQ(s.GetInt("Lock", 0), 5);
  EXPECT_EQ(s.GetInt("Gem", 0), 0) << "no reward for an imported star";
  // Imported values count as changes of this store, so without a folder they are reported as
  // unsaved.
  EXPECT_FALSE(s.Saved());
}

}  // namespace
}  // namespace sw

/*
 * Checks how level files in JSON become wave plans, first from one text through ParseLevel, then
 * from a folder through LoadLevelPlan, and last as the game ships them through ShippedLevelPlan. A
 * text that cannot be used gives an empty optional and a one-line message; for a folder that
 * message lands in plan.errors and the level's slot stays empty. Slots are indexed by level
 * number, so the loops run from 1 to rules::kLevels. The folder tests write real files to a
 * temporary directory, load them, and compare messages by how they begin.
 */
#include "content/LevelPlan.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace sw::content {
namespace {

namespace fs = std::filesystem;

TEST(LevelPlan, EveryShippedLevelLoads) {
  const LevelPlan& plan = ShippedLevelPlan();
  // Load errors are reported as non-fatal failures, so one run names the broken files before the
  // ASSERT below stops at the first level that is missing.
  for (const std::string& e : plan.errors) ADD_FAILURE() << e;
  for (int level = 1; level <= rules::kLevels; ++level) {
    SCOPED_TRACE(level);
    // Fatal because the next line dereferences the optional.
    ASSERT_TRUE(plan.levels[static_cast<std::size_t>(level)]);
    EXPECT_FALSE(plan.levels[static_cast<std::size_t>(level)]->waves.empty());
  }
}

TEST(LevelPlan, ReadsWavesStreamsTuningAndBonuses) {
  std::string error;
  // The first wave gives a formation and nothing else, to show the defaults; the second sets the
  // three streams and both tuning factors.
  const auto design = ParseLevel(R"({"bonus_chance": 30, "timed_bonus": 20, "music": "level2", "waves": [
      {"formation": "vee"},
      {"formation": "wall", "left": "pathfinder", "right": "seeker", "top": "diver",
       "life": 1.5, "fire": 0.8}]})",
                               "t.json", error);
  ASSERT_TRUE(design) << error;
  EXPECT_EQ(design->bonusChance, 30);
  EXPECT_FLOAT_EQ(design->timedBonus, 20);
  EXPECT_EQ(design->music, "level2");
  // Fatal because the checks below index waves[0] and waves[1].
  ASSERT_EQ(design->waves.size(), 2u);
  EXPECT_EQ(design->waves[0].formation, Shape::Vee);
  // A stream left out reads as None and a tuning factor left out as 1, so a wave needs only its
  // formation.
  EXPECT_EQ(design->waves[0].fromLeft, StreamKind::None);
  EXPECT_FLOAT_EQ(design->waves[0].tuning.life, 1);
  const WavePlan& w = design->waves[1];
  EXPECT_EQ(w.formation, Shape::Wall);
  EXPECT_EQ(w.fromLeft, StreamKind::Pathfinder);
  EXPECT_EQ(w.fromRight, StreamKind::Seeker);
  EXPECT_EQ(w.fromTop, StreamKind::Diver);
  EXPECT_FLOAT_EQ(w.tuning.life, 1.5f);
  EXPECT_FLOAT_EQ(w.tuning.fire, 0.8f);
}

TEST(LevelPlan, AFaultIsOneMessageNamingTheFileAndThePlace) {
  struct Case {
    std::string text;
    // Only the start of the expected error; a list of known names or a parser's detail may follow
    // it.
    std::string message;
  };
  // Positions count from 1: in the first text the comma is column 32 and the bracket after it,
  // where a value was due, is column 33. A number too large for a double is quoted as written, cut
  // to 40 characters and "..." when long, while a 1 with 30 zeros still fits a double and so fails
  // the range check instead, printed as 1e+30.
  const Case cases[] = {
      {R"({"waves": [{"formation": "vee"},]})", "t.json: parse error at line 1, column 33"},
      {"{\"waves\": [\n  {\"formation\": \"vee\"}\n", "t.json: parse error at line 3"},
      {"", "t.json: parse error at line 1, column 1"},
      {R"([1, 2])", "t.json: expected an object, found array"},
      {R"({"bonus_chance": 30})", "t.json: no \"waves\""},
      {R"({"waves": []})", "t.json: waves: expected a list of at least one wave"},
      {R"({"waves": [{"left": "seeker"}]})", "t.json: waves[0]: no \"formation\""},
      {R"({"waves": [{"formation": "vea"}]})",
       "t.json: waves[0].formation: unknown formation 'vea' (known: line, vee,"},
      {R"({"waves": [{"formation": 3}]})",
       "t.json: waves[0].formation: expected a string, found number"},
      {R"({"waves": [{"formation": "vee"}, {"formation": "vee", "top": "wanderer"}]})",
       "t.json: waves[1].top: 'wanderer' is made for the side streams"},
      {R"({"waves": [{"formation": "vee", "left": "swinger"}]})",
       "t.json: waves[0].left: 'swinger' is made for the top stream"},
      {R"({"waves": [{"formation": "vee", "right": "ghost"}]})",
       "t.json: waves[0].right: unknown stream enemy 'ghost' (known: wanderer,"},
      {R"({"waves": [{"formation": "vee", "life": "2"}]})",
       "t.json: waves[0].life: expected a number, found string"},
      {R"({"waves": [{"formation": "vee", "fire": 0}]})",
       "t.json: waves[0].fire: expected 0.25 to 4, found 0"},
      {R"({"bonus_chance": 101, "waves": [{"formation": "vee"}]})",
       "t.json: bonus_chance: expected 0 to 100, found 101"},
      {R"({"waves": [{"formation": "tyrant", "boss": "tyrnat"}]})",
       "t.json: waves[0].boss: unknown boss 'tyrnat' (known: dreadnought, warden,"},
      {R"({"waves": [{"formation": "vee", "boss": "usurper"}]})",
       "t.json: waves[0].boss: formation 'vee' has no boss to name"},
      {R"({"waves": [{"formation": "vee", "lfet": "seeker"}]})",
       "t.json: waves[0]: unknown key 'lfet'"},
      {"{\"waves\": [{\"formation\": \"vee\\u001b[31m\"}]}",
       "t.json: waves[0].formation: unknown formation 'vee\\x1b[31m'"},
      // Numbers past a double, fractions where a whole number is meant, and repeated keys.
      {R"({"bonus_chance": 1e400, "waves": [{"formation": "vee"}]})",
       "t.json: bonus_chance: number out of range '1e400'"},
      {R"({"bonus_chance": -1e400, "waves": [{"formation": "vee"}]})",
       "t.json: bonus_chance: number out of range '-1e400'"},
      {R"({"bonus_chance": )" + std::string(400, '7') + R"(, "waves": [{"formation": "vee"}]})",
       "t.json: bonus_chance: number out of range '" + std::string(40, '7') + "...'"},
      {R"({"waves": [{"formation": "vee"}, {"formation": "vee", "fire": 2e999}]})",
       "t.json: waves[1].fire: number out of range '2e999'"},
      {R"({"waves": [{"formation": "vee", "life": 1)" + std::string(30, '0') + "}]}",
       "t.json: waves[0].life: expected 0.25 to 10, found 1e+30"},
      {R"({"timed_bonus": -1e308, "waves": [{"formation": "vee"}]})",
       "t.json: timed_bonus: expected 0 to 600, found -1e+308"},
      {R"({"bonus_chance": 1e300, "waves": [{"formation": "vee"}]})",
       "t.json: bonus_chance: expected 0 to 100, found 1e+300"},
      {R"({"bonus_chance": 99.999, "waves": [{"formation": "vee"}]})",
       "t.json: bonus_chance: expected a whole number, found 99.999"},
      {R"({"bonus_chance": 0.5, "waves": [{"formation": "vee"}]})",
       "t.json: bonus_chance: expected a whole number, found 0.5"},
      {R"({"bonus_chance": 10, "waves": [{"formation": "vee"}], "bonus_chance": 20})",
       "t.json: bonus_chance: duplicate key"},
      {R"({"waves": [{"formation": "vee"}, {"formation": "vee", "formation": "wall"}]})",
       "t.json: waves[1].formation: duplicate key"},
      {"{\"\\u001b\": 1, \"\\u001b\": 2}", "t.json: \\x1b: duplicate key"},
      {R"({"music": "disco", "waves": [{"formation": "vee"}]})",
       "t.json: music: unknown theme 'disco' (known: level1, level2, level3)"},
      {R"({"music": 2, "waves": [{"formation": "vee"}]})",
       "t.json: music: expected a string, found number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_FALSE(ParseLevel(c.text, "t.json", error));
    // rfind with position 0 can match only at the start, so a result of 0 means the error begins
    // with the message.
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    // Holds even where the text itself has line breaks or an escape character, so an error always
    // takes one line.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

TEST(LevelPlan, AFolderWithBrokenAndMissingFilesSaysWhichOnes) {
  // mkdtemp writes the chosen name over the trailing X characters, so it needs a writable buffer,
  // and pattern then holds the real path.
  std::string pattern = (fs::temp_directory_path() / "starwake-levels-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  // Level 7 gets no file at all, which makes it the missing one.
  for (int level = 1; level <= rules::kLevels; ++level)
    if (level != 7) std::ofstream(dir / LevelFileName(level)) << R"({"waves": [{"formation": "line"}]})";
  // Opening the stream truncates the playable file the loop wrote for level 3. The temporary
  // stream closes at the end of the statement, so the text is on disk before the folder is loaded.
  std::ofstream(dir / LevelFileName(3)) << R"({"waves": [{"formation": "nope"}]})";
  const LevelPlan plan = LoadLevelPlan(dir);
  // Removed before the checks, because a failed ASSERT returns from the test at once and would
  // leave the folder behind.
  fs::remove_all(dir);

  ASSERT_EQ(plan.errors.size(), 2u);
  // Errors come in level order, 3 before 7, and name the file under levels/ rather than by the
  // temporary folder's path.
  EXPECT_EQ(plan.errors[0].rfind("levels/level03.json: waves[0].formation", 0), 0u) << plan.errors[0];
  EXPECT_EQ(plan.errors[1].rfind("levels/level07.json: ", 0), 0u) << plan.errors[1];
  EXPECT_FALSE(plan.levels[3]);
  EXPECT_FALSE(plan.levels[7]);
  EXPECT_TRUE(plan.levels[4]);
}

// Thirty playable files in a fresh folder, any of them replaced by a test; removed at the end.
class LevelFolder {
 public:
  // If mkdtemp fails dir_ stays empty, which is what the test looks for through Dir() before it
  // goes on.
  LevelFolder() {
    std::string pattern = (fs::temp_directory_path() / "starwake-levels-XXXXXX").string();
    if (::mkdtemp(pattern.data())) dir_ = pattern;
    for (int level = 1; level <= rules::kLevels; ++level)
      Write(level, R"({"bonus_chance": 20, "waves": [{"formation": "line"}]})");
  }
  ~LevelFolder() { fs::remove_all(dir_); }
  // Replaces the whole file of that level; the stream is closed on return, so a load straight
  // after sees the new text.
  void Write(int level, const std::string& text) {
    std::ofstream(dir_ / LevelFileName(level)) << text;
  }
  const fs::path& Dir() const { return dir_; }

 private:
  fs::path dir_;
};

// What the library cannot hold or would take silently costs its own file only: the fault is one
// line naming it, and every other level loads.
TEST(LevelPlan, ANumberOrKeyTheLibraryMishandlesCostsOnlyItsOwnFile) {
  struct Case {
    std::string bonus;  // the text of "bonus_chance" in level04.json
    // What follows "levels/level04.json: " in the error, again only its beginning.
    std::string said;
  };
  // The text is spliced in unquoted after the key, so the last case can close its value with a
  // comma and add a second bonus_chance.
  const Case cases[] = {
      {"1e400", "bonus_chance: number out of range '1e400'"},
      {"-1e400", "bonus_chance: number out of range '-1e400'"},
      {std::string(400, '9'), "bonus_chance: number out of range '9999"},
      {"1e300", "bonus_chance: expected 0 to 100, found 1e+300"},
      {"99.999", "bonus_chance: expected a whole number, found 99.999"},
      {"10, \"bonus_chance\": 20", "bonus_chance: duplicate key"},
  };
  for (const Case& c : cases) {
    // Cut short because one case is 400 digits long.
    SCOPED_TRACE(c.bonus.substr(0, 40));
    // A new folder for each case, so level 4 is the only file that differs from the playable ones.
    LevelFolder folder;
    ASSERT_FALSE(folder.Dir().empty());
    folder.Write(4, R"({"bonus_chance": )" + c.bonus + R"(, "waves": [{"formation": "vee"}]})");
    LevelPlan plan;
    // The plan is declared outside the macro so the checks below can read it. An exception
    // escaping the loader would mean one bad file costs the whole plan.
    ASSERT_NO_THROW(plan = LoadLevelPlan(folder.Dir()));
    ASSERT_EQ(plan.errors.size(), 1u);
    EXPECT_EQ(plan.errors[0].rfind("levels/level04.json: " + c.said, 0), 0u) << plan.errors[0];
    for (int level = 1; level <= rules::kLevels; ++level) {
      const auto& design = plan.levels[static_cast<std::size_t>(level)];
      // Level 4 must be empty and the others present; the chance of 20 below is the one
      // LevelFolder wrote, so their contents were read too.
      EXPECT_EQ(design.has_value(), level != 4) << level;
      if (design) {
        EXPECT_EQ(design->bonusChance, 20) << level;
      }
    }
  }
}

}  // namespace
}  // namespace sw::content

// The records kept with the progress over a session of launches on one data folder: a level won
// through the menus, one left from the pause panel, one lost.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "e2e/Run.h"

namespace sw::e2e {
namespace {

std::map<std::string, int> Stored(const TempDir& data) {
  std::ifstream in(data.Path() / "settings.ini");
  std::map<std::string, int> values;
  for (std::string line; std::getline(in, line);)
    if (const auto eq = line.find('='); eq != std::string::npos)
      values[line.substr(0, eq)] = std::stoi(line.substr(eq + 1));
  return values;
}

Result Launch(const TempDir& data, const TempDir& scripts, const std::string& script,
              std::vector<std::string> extra) {
  const auto path = scripts.Path() / ("script" + std::to_string(extra.size()) + ".txt");
  std::ofstream(path) << script;
  std::vector<std::string> args{"--headless", "--seed", "1", "--ads", "off", "--data-dir",
                                data.String(), "--report", "json"};
  if (!script.empty()) args.insert(args.end(), {"--script", path.string()});
  args.insert(args.end(), extra.begin(), extra.end());
  return RunGame(args);
}

int Number(const Result& r, const std::string& key) { return std::stoi(Field(r.out, key)); }

TEST(Records, WinsKillsAndSecondsAddUpOverASession) {
  TempDir data, scripts;
  // Level 1 from PLAY, won by the pilot; the run ends at its panel.
  const Result won = Launch(data, scripts, "4.0 tap Playbutton\n", {"--autoplay"});
  ASSERT_EQ(won.exitCode, 0) << won.err;
  ASSERT_EQ(Field(won.out, "outcome"), "won") << won.out;
  std::map<std::string, int> s = Stored(data);
  EXPECT_EQ(s["Wins"], 1);
  const int kills = Number(won, "destroyed");
  EXPECT_GT(kills, 0);
  EXPECT_EQ(s["Kills"], kills);
  const int seconds = s["Seconds"];
  EXPECT_GT(seconds, 30);
  EXPECT_LE(seconds, Number(won, "game_seconds"));

  // Level 2 from PLAY, left from the pause panel after about 15 s of play.
  const Result left = Launch(data, scripts, "4.0 tap Playbutton\n20.0 tap Pause\n21.0 tap Home\n",
                             {"--autoplay", "--seconds", "23"});
  ASSERT_EQ(left.exitCode, 0) << left.err;
  EXPECT_EQ(Field(left.out, "level"), "2") << left.out;
  s = Stored(data);
  EXPECT_EQ(s["Wins"], 1) << "a level left is no win";
  EXPECT_EQ(s["Kills"], kills + Number(left, "destroyed"));
  EXPECT_GT(s["Seconds"], seconds + 10);
  EXPECT_LE(s["Seconds"], seconds + 17);
  EXPECT_EQ(s.count("Stars2"), 0u);

  // Level 3 with nobody playing: lost.
  const int before = s["Kills"];
  const Result lost = Launch(data, scripts, "", {"--level", "3", "--ship", "1"});
  ASSERT_EQ(lost.exitCode, 0) << lost.err;
  ASSERT_EQ(Field(lost.out, "outcome"), "lost") << lost.out;
  EXPECT_EQ(Field(lost.out, "stars"), "0");
  EXPECT_EQ(Field(lost.out, "best"), "0");
  s = Stored(data);
  EXPECT_EQ(s["Wins"], 1);
  EXPECT_EQ(s["Kills"], before + Number(lost, "destroyed"));
  EXPECT_EQ(s.count("Best3"), 0u);
  EXPECT_EQ(s["Stars1"], Number(won, "stars"));
  EXPECT_EQ(s["Best1"], Number(won, "score"));
  EXPECT_EQ(s.count("Bosses"), 0u) << "no boss in levels 1 to 3";
}

// A boss level won: its boss is counted once.
TEST(Records, ABossWonIsCounted) {
  TempDir data, scripts;
  const Result r = Launch(data, scripts, "", {"--level", "5", "--ship", "1", "--autoplay"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(Field(r.out, "outcome"), "won") << r.out;
  EXPECT_EQ(Stored(data)["Bosses"], 1);
}

}  // namespace
}  // namespace sw::e2e

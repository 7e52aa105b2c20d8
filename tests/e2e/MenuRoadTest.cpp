// From launch to the next level and back, through the menus, as a player's taps would go.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/Run.h"

namespace sw::e2e {
namespace {

std::string Settings(const TempDir& data) {
  std::ifstream in(data.Path() / "settings.ini");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Verbose, since the road is followed through the game's diagnostics.
Result Play(const TempDir& data, const std::string& script, std::vector<std::string> extra = {},
            const std::string& environment = {}) {
  std::vector<std::string> args{"--headless", "--verbose", "--seed", "1", "--data-dir",
                                data.String(), "--script", script, "--report", "json"};
  args.insert(args.end(), extra.begin(), extra.end());
  return RunGame(args, environment);
}

int Occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(MenuRoad, LaunchPlayWinNextLevelAndComeBackToLevelTwoOpen) {
  TempDir data, scripts;
  // The splash lasts 3.5 s; the pilot wins level 1 in well under 75 s; the interstitial shown on
  // the way to level 2 is closed like a player would.
  const Result first = Play(data, Write(scripts, "road.txt", "4.0 tap Playbutton\n75.0 tap Next level\n76.0 tap Ad-close\n"),
                            {"--autoplay"});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(Field(first.out, "level"), "2") << first.out;
  EXPECT_NE(Field(first.out, "outcome"), "running");
  EXPECT_NE(first.err.find("HandleAdOpened event received"), std::string::npos) << "the interstitial showed";
  const int gems = std::stoi(Field(first.out, "gems"));
  EXPECT_GE(gems, 25);
  EXPECT_NE(Settings(data).find("Lock="), std::string::npos);

  // A second launch: level 2 is open in level select and the gems are kept; the first locked
  // level does not start.
  const Result second = Play(data, Write(scripts, "again.txt", "4.0 tap Levels-button\n4.5 tap Level 2\n"),
                             {"--autoplay"});
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(Field(second.out, "level"), "2");
  EXPECT_GE(std::stoi(Field(second.out, "gems")), gems);

  const std::string firstLocked = std::to_string(std::stoi(Field(second.out, "lock")) + 1);
  const Result locked = Play(data, Write(scripts, "locked.txt", "4.0 tap Levels-button\n4.5 tap Level " + firstLocked + "\n"),
                             {"--seconds", "8"});
  ASSERT_EQ(locked.exitCode, 0) << locked.err;
  EXPECT_EQ(Field(locked.out, "outcome"), "none") << locked.out;
  EXPECT_NE(locked.err.find("Buttonnumber:" + firstLocked), std::string::npos) << locked.err;
  EXPECT_EQ(Field(locked.out, "gems"), Field(second.out, "gems"));
}

// A copy of the shipped data with level 3's file damaged, for a player who has reached level 3:
// neither PLAY nor its level button starts it, and level 2 still plays to its end.
TEST(MenuRoad, ADamagedLevelStartsFromNoButtonAndTheOthersPlay) {
  namespace fs = std::filesystem;
  TempDir assets, data, scripts;
  fs::copy(STARWAKE_SOURCE_ASSETS, assets.Path(), fs::copy_options::recursive);
  std::ofstream(assets.Path() / "levels" / "level03.json")
      << R"({"bonus_chance": 1e400, "waves": [{"formation": "vee"}]})";
  std::ofstream(data.Path() / "settings.ini") << "Lock=3\n";
  // Had PLAY started the empty level, the levels button would be gone and the script would fail.
  const Result r = Play(data,
                        Write(scripts, "damaged.txt",
                              "4.0 tap Playbutton\n4.5 tap Levels-button\n5.0 tap Level 3\n"
                              "5.5 tap Level 2\n"),
                        {"--autoplay", "--seconds", "200"}, "STARWAKE_ASSETS=" + assets.String());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string why = "levels/level03.json: bonus_chance: number out of range '1e400'";
  EXPECT_EQ(Occurrences(r.err, "level 3 cannot be played: " + why), 2) << r.err;
  EXPECT_EQ(Field(r.out, "level"), "2") << r.out;
  EXPECT_EQ(Field(r.out, "outcome"), "won") << r.out;
}

// A start the menus refuse after the script's last line leaves no result panel to end the run:
// it ends there at once, saying which level and why. The time limit only bounds a run that
// would wait for ever.
TEST(MenuRoad, ARefusedStartAfterTheScriptEndsTheRunSayingWhy) {
  namespace fs = std::filesystem;
  const std::string damaged = "level 3 cannot be played: levels/level03.json: bonus_chance: "
                              "number out of range '1e400'";
  const std::string window = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy";
  struct Case {
    const char* what;
    std::string script;
    bool unreadable;  // settings.ini cannot be read, else it holds Lock=3
    std::string environment;  // empty: headless
    std::string why;  // after "level N cannot be played: "
    int said;         // times the reason is on stderr
  };
  const Case cases[] = {
      {"play", "4.0 tap Playbutton\n", false, "", damaged, 1},
      {"level button", "4.0 tap Levels-button\n4.5 tap Level 3\n", false, "", damaged, 1},
      {"refused before the last line", "4.0 tap Playbutton\n4.5 tap Levels-button\n", false, "",
       damaged, 2},
      {"in a window", "4.0 tap Playbutton\n", false, window, damaged, 1},
      {"levels won not known", "4.0 tap Levels-button\n4.5 tap Level 2\n", true, "",
       "level 2 cannot be played: it is locked, as the levels won are not known ('", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir assets, data, scripts;
    fs::copy(STARWAKE_SOURCE_ASSETS, assets.Path(), fs::copy_options::recursive);
    std::ofstream(assets.Path() / "levels" / "level03.json")
        << R"({"bonus_chance": 1e400, "waves": [{"formation": "vee"}]})";
    if (c.unreadable)
      fs::create_directory(data.Path() / "settings.ini");
    else
      std::ofstream(data.Path() / "settings.ini") << "Lock=3\n";
    std::vector<std::string> args{"--seed", "1", "--data-dir", data.String(), "--autoplay",
                                  "--script", Write(scripts, "refused.txt", c.script),
                                  "--report", "json"};
    if (c.environment.empty())
      args.insert(args.end(), {"--headless", "--seconds", "600"});
    else
      args.insert(args.end(), {"--seconds", "30"});
    const Result r = RunGame(args, c.environment + " STARWAKE_ASSETS=" + assets.String());
    EXPECT_EQ(r.exitCode, kLevelRefusedExit) << r.err;
    EXPECT_NE(r.err.find("starwake: " + c.why), std::string::npos) << r.err;
    EXPECT_EQ(Occurrences(r.err, c.why), c.said) << r.err;
  }
}

TEST(MenuRoad, BuyingShipTwoNeedsTheWholePrice) {
  struct Case {
    int gems;
    bool bought;
  };
  for (const Case c : {Case{100, true}, Case{99, false}}) {
    SCOPED_TRACE(c.gems);
    TempDir data, scripts;
    std::ofstream(data.Path() / "settings.ini") << "Gem=" << c.gems << "\n";
    const Result r = Play(data, Write(scripts, "buy.txt", "4.0 tap Select-player-button\n4.5 tap Ship 2\n"),
                          {"--seconds", "5"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Field(r.out, "gems"), std::to_string(c.bought ? 0 : c.gems));
    const std::string stored = Settings(data);
    EXPECT_EQ(stored.find("UnlockPlayer2=1") != std::string::npos, c.bought) << stored;
    EXPECT_EQ(stored.find("Player="), std::string::npos)
        << "a purchase selects the ship for the run and stores no selection";
  }
}

TEST(MenuRoad, PauseAndFocusLossFreezeTheGameAndHomeRestoresTime) {
  TempDir data, scripts;
  // Paused from 8 s to 12 s by Escape, and from 15 s by the lost focus until Home at 18 s; the
  // interstitial Home shows holds the clock until it is closed at 18.5 s.
  const Result r = Play(data, Write(scripts, "pause.txt",
                                    "4.0 tap Playbutton\n8.0 key Escape\n12.0 key Escape\n15.0 focus off\n"
                                    "16.0 focus on\n18.0 tap Home\n18.5 tap Ad-close\n"),
                        {"--seconds", "20"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Field(r.out, "frames"), "1200");
  EXPECT_NE(r.err.find("HandleAdClosed event received"), std::string::npos) << r.err;
  EXPECT_NEAR(std::stod(Field(r.out, "game_seconds")), 20.0 - 4 - 3 - 0.5, 0.05) << r.out;
}

TEST(MenuRoad, TheSameScriptAndSeedReplayTheSameRun) {
  TempDir scripts;
  const std::string road = Write(scripts, "road.txt", "4.0 tap Playbutton\n75.0 tap Again\n");
  std::string reports[2];
  for (std::string& report : reports) {
    TempDir data;
    const Result r = Play(data, road, {"--autoplay", "--ads", "off"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    report = r.out.substr(0, r.out.find("\"wall_seconds\"")) + r.out.substr(r.out.find(",\"gems\""));
  }
  EXPECT_EQ(reports[0], reports[1]);
  EXPECT_NE(reports[0].find("\"level\":1"), std::string::npos) << reports[0];
}

TEST(MenuRoad, ATapOnNothingFailsTheRunWithExitOne) {
  TempDir data, scripts;
  const Result r = Play(data, Write(scripts, "nothing.txt", "4.0 tap Nowhere\n"), {"--seconds", "6"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("Nowhere"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace sw::e2e

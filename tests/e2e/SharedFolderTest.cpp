// Copies of the game on one data folder, as a player with two windows open, or a save that
// cannot land before the game quits.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "e2e/Run.h"

namespace sw::e2e {
namespace {

std::string ReadSettings(const TempDir& data) {
  std::ifstream in(data.Path() / "settings.ini");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Game(const std::vector<std::string>& args) {
  std::string command = Quote(STARWAKE_BINARY);
  for (const std::string& a : args) command += " " + Quote(a);
  return command;
}

// One copy buys ship 3 in the menu while the other wins level 3: whichever saves last has
// read the progress before the other's save.
TEST(SharedFolder, APurchaseAndAWinAtOnceBothLand) {
  TempDir data, scratch;
  const std::string script = (scratch.Path() / "buy.txt").string();
  std::ofstream(script) << "4.0 tap Select-player-button\n4.5 tap Ship 3\n";
  for (int trial = 0; trial < 3; ++trial) {
    SCOPED_TRACE(trial);
    std::ofstream(data.Path() / "settings.ini", std::ios::trunc) << "Gem=400\nLock=3\n";
    Result buyer, winner;
    std::thread buying([&] {
      buyer = RunCommand(Game({"--headless", "--seed", "1", "--data-dir", data.String(), "--script",
                               script, "--seconds", "6"}));
    });
    winner = RunCommand(Game({"--headless", "--level", "3", "--autoplay", "--seed", "1",
                              "--data-dir", data.String(), "--report", "json"}));
    buying.join();
    ASSERT_EQ(buyer.exitCode, 0) << buyer.err;
    ASSERT_EQ(winner.exitCode, 0) << winner.err;
    ASSERT_EQ(Field(winner.out, "outcome"), "won");
    // The win also stored its best, its stars and its records, and the winner met the bonus
    // items that level 3 drops for seed 1, each naming itself once; the seconds played depend on
    // nothing here, so that line is checked apart.
    std::string stored = ReadSettings(data);
    const auto seconds = stored.find("Seconds=");
    ASSERT_NE(seconds, std::string::npos) << stored;
    const auto end = stored.find('\n', seconds);
    EXPECT_GT(std::stoi(stored.substr(seconds + 8, end - seconds - 8)), 0) << stored;
    stored.erase(seconds, end + 1 - seconds);
    // The purchase selected its ship for its own run only.
    const int stars = std::stoi(Field(winner.out, "stars"));
    EXPECT_EQ(stored, "Best3=" + Field(winner.out, "score") + "\nGem=225\nKills=" +
                          Field(winner.out, "destroyed") +
                          "\nLock=4\nSeenGun=1\nSeenLife=1\nSeenStar=1\n"
                          "Stars3=" + std::to_string(stars) +
                          "\nUnlockPlayer2=0\nUnlockPlayer3=1\nUnlockPlayer4=0\n"
                          "UnlockPlayer5=0\nWins=1\n");
  }
}

// Two copies play at once: one the level PLAY offers, the other an earlier level from the grid,
// which it wins first and whose save brings its progress and teaching onto the folder. The
// level still under way plays on what it started with, so its kept run plays as recorded.
TEST(SharedFolder, ALevelPlaysOnWhatItStartedWithWhateverAnotherCopySaves) {
  TempDir data, scratch;
  const std::string play = (scratch.Path() / "a.txt").string();
  const std::string grid = (scratch.Path() / "b.txt").string();
  std::ofstream(play) << "4.0 tap Playbutton\n";
  std::ofstream(grid) << "4.0 tap Levels-button\n4.4 tap Level 2\n";
  for (int trial = 0; trial < 3; ++trial) {
    SCOPED_TRACE(trial);
    std::filesystem::remove_all(data.Path() / "replays");
    std::ofstream(data.Path() / "settings.ini", std::ios::trunc)
        << "Gem=350\nLock=3\nPlayer=2\nUnlockPlayer2=1\nBest2=100\nStars2=1\nWins=2\n";
    const auto copy = [&](const std::string& script) {
      return Game({"--headless", "--autoplay", "--seed", "1", "--ads", "off", "--data-dir",
                   data.String(), "--script", script, "--report", "json"});
    };
    Result first, second;
    std::thread other([&] { second = RunCommand(copy(grid)); });
    first = RunCommand(copy(play));
    other.join();
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_EQ(second.exitCode, 0) << second.err;
    ASSERT_EQ(Field(first.out, "level"), "3") << first.out;
    ASSERT_EQ(Field(second.out, "level"), "2") << second.out;
    const Result verify =
        RunCommand(Game({"--verify", (data.Path() / "replays" / "best-3.swr").string()}));
    EXPECT_EQ(verify.exitCode, 0) << verify.err;
  }
}

TEST(SharedFolder, ASaveThatCannotLandAtExitFailsTheRunAndNamesWhatIsLost) {
  TempDir data, scratch;
  const std::string script = (scratch.Path() / "buy.txt").string();
  std::ofstream(script) << "4.0 tap Select-player-button\n4.5 tap Ship 2\n";
  std::ofstream(data.Path() / "settings.ini") << "Gem=500\n";
  // Another copy holds the folder's lock for the whole run.
  const int lock = ::open((data.Path() / "settings.ini.lock").c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  const Result r = RunGame({"--headless", "--seed", "1", "--data-dir", data.String(), "--script",
                            script, "--seconds", "6", "--report", "json"});
  ::close(lock);
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find("the changes to Gem, UnlockPlayer2, UnlockPlayer3, UnlockPlayer4, "
                       "UnlockPlayer5 could not be saved"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(Field(r.out, "saved"), "false") << r.out;
  EXPECT_EQ(ReadSettings(data), "Gem=500\n");

  // Without the lock the same run saves, and says so.
  const Result again = RunGame({"--headless", "--seed", "1", "--data-dir", data.String(),
                                "--script", script, "--seconds", "6", "--report", "json"});
  EXPECT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(Field(again.out, "saved"), "true") << again.out;
  EXPECT_EQ(Field(again.out, "gems"), "400");
}

}  // namespace
}  // namespace sw::e2e

// The kept runs of the data folder: the last of each level always, the best only when beaten,
// and a copy killed while it saves leaves the files it had whole.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "app/ReplayKeeping.h"
#include "replay/Reader.h"
#include "replay/Writer.h"
#include "support/Process.h"
#include "support/TempFolder.h"

namespace sw::test {
namespace {

namespace fs = std::filesystem;
using replay::Outcome;

constexpr std::string_view kGame = "7.7.7";

replay::Header HeaderOf(int level, std::string_view game = kGame) {
  replay::Header h;
  h.game = std::string(game);
  h.level = level;
  return h;
}

// A run of `frames` frames of steering, ending as told.
std::string RunBytes(int level, Outcome outcome, int score, int frames = 600,
                     std::string_view game = kGame) {
  replay::Writer w(HeaderOf(level, game));
  InputFrame f;
  for (int i = 0; i < frames; ++i) {
    f.pointer = {{i == 0 ? PointerEvent::Kind::Down : PointerEvent::Kind::Move,
                  {100.0f + static_cast<float>(i % 300) * 1.37f, 2000.5f}}};
    w.Frame(f);
    if (w.Frames() % replay::kCheckEvery == 0) w.Check(static_cast<std::uint64_t>(i));
  }
  return w.Finish({w.Frames(), outcome, score});
}

std::optional<replay::Trailer> TrailerOf(const fs::path& file) {
  std::string error;
  std::optional<replay::Reader> r = replay::Reader::Open(ReadText(file), error, kGame);
  if (!r) return std::nullopt;
  return r->GetTrailer();
}

class ReplayKeep : public TempFolderTest {
 protected:
  std::string Keep(const std::string& bytes, int level, Outcome outcome, int score) {
    return replay::Keep(dir_, bytes, HeaderOf(level), {0, outcome, score});
  }
  fs::path Last(int level) const { return replay::LastFile(dir_, level); }
  fs::path Best(int level) const { return replay::BestFile(dir_, level); }
};

TEST_F(ReplayKeep, TheLastRunAlwaysAndTheBestOnlyWhenBeaten) {
  struct Step {
    const char* what;
    Outcome outcome;
    int score;
    std::optional<int> best;  // the best's score after it; none: no best yet
  };
  const Step steps[] = {
      {"a lost run is kept as the last only", Outcome::Lost, 900, std::nullopt},
      {"a level left from the pause panel", Outcome::Left, 950, std::nullopt},
      {"the first win is the best", Outcome::Won, 500, 500},
      {"a lower win is not", Outcome::Won, 400, 500},
      {"nor an equal one", Outcome::Won, 500, 500},
      {"a higher one is", Outcome::Won, 501, 501},
      {"a higher score that was lost is not", Outcome::Lost, 2000, 501},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    const std::string bytes = RunBytes(6, s.outcome, s.score);
    EXPECT_EQ(Keep(bytes, 6, s.outcome, s.score), "");
    EXPECT_EQ(ReadText(Last(6)), bytes);
    if (!s.best) {
      EXPECT_FALSE(fs::exists(Best(6)));
      continue;
    }
    const std::optional<replay::Trailer> best = TrailerOf(Best(6));
    ASSERT_TRUE(best);
    EXPECT_EQ(best->score, *s.best);
  }
  EXPECT_FALSE(fs::exists(Last(5)));
}

// A best this game cannot play is no best to beat.
TEST_F(ReplayKeep, ABestThatCannotBePlayedGivesWayToAnyWin) {
  const struct {
    const char* what;
    std::string bytes;
  } kept[] = {
      {"damaged", RunBytes(2, Outcome::Won, 9000).substr(0, 100)},
      {"another game's", RunBytes(2, Outcome::Won, 9000, 600, "0.1.0")},
      {"not a replay", "Gem=4000\n"},
  };
  for (const auto& k : kept) {
    SCOPED_TRACE(k.what);
    fs::create_directories(Best(2).parent_path());
    WriteText(Best(2), k.bytes);
    const std::string bytes = RunBytes(2, Outcome::Won, 10);
    EXPECT_EQ(Keep(bytes, 2, Outcome::Won, 10), "");
    EXPECT_EQ(ReadText(Best(2)), bytes);
  }
}

TEST_F(ReplayKeep, AFolderThatCannotTakeThemSaysWhyInOneLine) {
  WriteText(dir_ / "replays", "a file where the folder would be");
  const std::string problem = Keep(RunBytes(1, Outcome::Won, 1), 1, Outcome::Won, 1);
  EXPECT_NE(problem.find("replays"), std::string::npos) << problem;
  EXPECT_EQ(problem.find('\n'), std::string::npos);
}

// Keeps ever better wins of level 3, from `score` on, until it is killed.
[[noreturn]] void KeepBetterRuns(const fs::path& dir, int score, int readyFd) {
  // Big enough that a kill often lands inside a write; the same run each time, scored higher.
  replay::Writer run(HeaderOf(3));
  InputFrame f;
  for (int i = 0; i < 8000; ++i) {
    f.pointer = {{PointerEvent::Kind::Move, {100.0f + static_cast<float>(i % 300) * 1.37f, 2000}}};
    run.Frame(f);
  }
  for (int round = 1;; ++round, score += 10) {
    const replay::Trailer trailer{run.Frames(), Outcome::Won, score};
    if (!replay::Keep(dir, run.Finish(trailer), HeaderOf(3), trailer).empty()) ::_exit(3);
    if (round == 1) {
      const char byte = 1;
      if (::write(readyFd, &byte, 1) != 1) ::_exit(2);
      ::close(readyFd);
    }
  }
}

TEST_F(ReplayKeep, AKillDuringTheSaveLeavesTheOldBestWhole) {
  constexpr int kKills = 30;
  std::mt19937 random(11);
  std::uniform_int_distribution<int> wait(0, 20000);  // microseconds
  int lastScore = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    const int delay = wait(random);
    SCOPED_TRACE("kill " + std::to_string(kill) + " after " + std::to_string(delay) + " us");
    // Each copy starts above the best the last one left, so that its saves replace it.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(ready[0]);
      KeepBetterRuns(dir_, lastScore + 10, ready[1]);
    }
    ::close(ready[1]);
    const Deadline deadline = After(std::chrono::seconds(60));
    char byte = 0;
    const bool started = ReadExactly(ready[0], &byte, 1, deadline);
    ::close(ready[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(delay));
    ::kill(child, SIGKILL);
    const std::optional<int> status = WaitOrKill(child, deadline);
    ASSERT_TRUE(started) << "the copy died before keeping its first run";
    ASSERT_TRUE(status);
    ASSERT_TRUE(WIFSIGNALED(*status)) << "the copy ended by itself: " << *status;

    const std::optional<replay::Trailer> best = TrailerOf(Best(3));
    ASSERT_TRUE(best) << "the best is not a whole replay";
    EXPECT_EQ(best->outcome, Outcome::Won);
    EXPECT_GT(best->score, lastScore) << "the copy's first keep is on disk";
    lastScore = best->score;
    ASSERT_TRUE(TrailerOf(Last(3))) << "the last is not a whole replay";
  }
  // A save killed halfway leaves its temporary file; the next one clears it away.
  const std::string bytes = RunBytes(3, Outcome::Won, lastScore + 1);
  EXPECT_EQ(Keep(bytes, 3, Outcome::Won, lastScore + 1), "");
  EXPECT_EQ(ReadText(Best(3)), bytes);
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_ / "replays"))
    names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"best-3.swr", "last-3.swr", "replays.lock"}));
}

}  // namespace
}  // namespace sw::test

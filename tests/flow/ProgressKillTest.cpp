// Kills a copy of the game at random moments of wins and purchases: whatever it leaves on disk
// must be the state before or after each action, never between.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include "content/MenuScene.h"
#include "content/Scenes.h"
#include "flow/Manage.h"
#include "flow/Vocabulary.h"
#include "platform/Ui.h"
#include "support/Harness.h"
#include "support/RealGame.h"
#include "support/Process.h"

namespace sw::test {
namespace {

namespace fs = std::filesystem;

constexpr int kStartGems = 400;  // with 30 first wins, exactly the price of every ship
// A copy plays the whole road in well under a second; one that takes this long has hung.
constexpr std::chrono::seconds kCopyLimit{60};

bool Tap(Harness& h, std::string_view name) {
  return TapButton(h, name);
}

// Wins every level once and buys each ship as soon as it can be paid for, through the menu.
[[noreturn]] void PlayAndBuy(const fs::path& dir, int readyFd) {
  Harness h;
  LimitStoredKeys(h.settings);
  h.settings.Open(dir);
  OpenPastSplash(h);
  if (!Tap(h, vocab::name::SelectPlayerButton)) ::_exit(3);
  const char byte = 1;
  if (::write(readyFd, &byte, 1) != 1) ::_exit(2);
  ::close(readyFd);

  Manage& m = *FindManage(h.world);
  // Thirty wins and four purchases; a turn that changes nothing would go round for ever.
  for (int next = 2, turn = 0; m.Lock <= 30 || next <= rules::kShips; ++turn) {
    if (turn == 30 + rules::kShips - 1) ::_exit(6);
    if (next <= rules::kShips && m.Gem >= content::kShipPrices[next]) {
      if (!Tap(h, "Ship " + std::to_string(next))) ::_exit(4);
      ++next;
    } else if (m.Lock <= 30) {
      m.Level = m.Lock;
      m.SaveLock();  // as the win panel does
      h.Step();
    } else {
      ::_exit(5);  // short of gems: the sums above are wrong
    }
  }
  h.settings.Flush();
  ::_exit(0);
}

struct Stored {
  int gem = 0;
  int lock = 0;
  int owned = 0;  // bit n: ship n
  int player = 0;
};

struct ChildGuard {
  pid_t pid = -1;
  ~ChildGuard() {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
};

class ProgressKill : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "starwake-kill-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Runs one copy from the starting progress; kills it `delay` after it reaches the menu,
  // or lets it finish when there is no delay. Returns how long it ran past the menu.
  std::chrono::duration<double> Round(std::optional<std::chrono::microseconds> delay) {
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    std::ofstream(dir_ / "settings.ini") << "Gem=" << kStartGems << "\nLock=1\n";

    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    ChildGuard child;
    child.pid = ::fork();
    if (child.pid == 0) {
      ::close(ready[0]);
      PlayAndBuy(dir_, ready[1]);
    }
    ::close(ready[1]);
    const Deadline deadline = After(kCopyLimit);
    char byte = 0;
    EXPECT_TRUE(ReadExactly(ready[0], &byte, 1, deadline))
        << "the copy died or hung before reaching the menu";
    ::close(ready[0]);
    const auto start = std::chrono::steady_clock::now();
    if (delay) {
      std::this_thread::sleep_for(*delay);
      ::kill(child.pid, SIGKILL);  // fails harmlessly if it has already finished
    }
    const std::optional<int> status = WaitOrKill(child.pid, deadline);
    child.pid = -1;
    EXPECT_TRUE(status) << "the copy was still running after " << kCopyLimit.count() << " s";
    if (!delay && status) {
      EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    }
    return std::chrono::steady_clock::now() - start;
  }

  // Reads what the copy left, as the next start would.
  Stored Read() {
    Harness reader;
    LimitStoredKeys(reader.settings);
    reader.settings.Open(dir_);
    EXPECT_TRUE(reader.log.Lines().empty()) << reader.log.Lines()[0];
    Stored s;
    s.gem = reader.settings.GetInt(std::string(vocab::key::Gem), 0);
    s.lock = reader.settings.GetInt(std::string(vocab::key::Lock), 1);
    s.player = reader.settings.GetInt(std::string(vocab::key::Player), 1);
    const std::string_view flags[] = {vocab::key::UnlockPlayer2, vocab::key::UnlockPlayer3,
                                      vocab::key::UnlockPlayer4, vocab::key::UnlockPlayer5};
    for (int ship = 2; ship <= rules::kShips; ++ship)
      if (reader.settings.GetInt(std::string(flags[ship - 2]), 0) == 1) s.owned |= 1 << ship;
    return s;
  }

  fs::path dir_;
};

TEST_F(ProgressKill, EveryKillLeavesAWholeAction) {
  constexpr int kKills = 300;
  const auto lifetime = Round(std::nullopt);
  const Stored finished = Read();
  EXPECT_EQ(finished.lock, 31);
  EXPECT_EQ(finished.owned, 0b111100);
  EXPECT_EQ(finished.gem, 0);
  EXPECT_EQ(finished.player, 1) << "a purchase stores no selection";

  std::mt19937 random(7);
  std::uniform_real_distribution<double> share(0.0, 1.1);
  std::set<std::pair<int, int>> seen;  // (Lock, ships owned)
  for (int kill = 0; kill < kKills; ++kill) {
    const auto delay = std::chrono::duration_cast<std::chrono::microseconds>(lifetime * share(random));
    SCOPED_TRACE("kill " + std::to_string(kill) + " after " + std::to_string(delay.count()) + " us");
    Round(delay);
    const Stored s = Read();
    int wealth = s.gem;
    for (int ship = 2; ship <= rules::kShips; ++ship)
      if (s.owned & (1 << ship)) wealth += content::kShipPrices[ship];
    // Every win so far paid its first-win reward, and no purchase lost or made gems.
    ASSERT_EQ(wealth, kStartGems + 25 * (s.lock - 1))
        << "Gem=" << s.gem << " Lock=" << s.lock << " ships=" << s.owned;
    seen.emplace(s.lock, s.owned);
  }
  // Kills spread over the whole run, or the test would not show much.
  EXPECT_GT(seen.size(), 15u);
}

}  // namespace
}  // namespace sw::test

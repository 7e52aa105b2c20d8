// Two copies of the game, each a process of its own, on one data folder: one buys a ship through
// the ship panel while the other wins a level, and their saves land in a chosen order.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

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

enum class Role { Buy2, Buy3, WinLevel3 };

// What a copy's manager shows after its save.
struct Fields {
  int gem = -1;
  int lock = -1;
  int player = -1;
  int unlock2 = -1;
  int unlock3 = -1;
};

bool WriteByte(int fd, char byte) {
  ssize_t n;
  do n = ::write(fd, &byte, 1);
  while (n < 0 && errno == EINTR);
  return n == 1;
}

// Each copy reaches the menu and acts in well under a second; one that takes this long has hung.
constexpr std::chrono::seconds kCopyLimit{60};

bool Tap(Harness& h, std::string_view name) {
  return TapButton(h, name);
}

// Reaches the menu, says so, waits for its turn, acts, and reports its manager's fields.
[[noreturn]] void Copy(const fs::path& dir, Role role, int go, int report) {
  Harness h;
  LimitStoredKeys(h.settings);
  h.settings.Open(dir);
  OpenPastSplash(h);
  if (role != Role::WinLevel3 && !Tap(h, vocab::name::SelectPlayerButton)) ::_exit(3);
  if (!WriteByte(report, 'r')) ::_exit(2);
  char turn = 0;
  if (!ReadExactly(go, &turn, 1, After(kCopyLimit))) ::_exit(2);

  Manage& m = *FindManage(h.world);
  if (role == Role::WinLevel3) {
    m.Level = 3;
    m.SaveLock();  // as the win panel does
    h.Step();
  } else if (!Tap(h, role == Role::Buy2 ? "Ship 2" : "Ship 3")) {
    ::_exit(4);
  }
  h.Step();  // the manager reads back what the save left
  const Fields f{m.Gem, m.Lock, m.Player, m.UnlockPlayer2, m.UnlockPlayer3};
  if (::write(report, &f, sizeof f) != static_cast<ssize_t>(sizeof f)) ::_exit(2);
  ::_exit(0);
}

struct Process {
  pid_t pid = -1;
  int go = -1;      // the test's end of the pipe that lets it act
  int report = -1;  // the test's end of the pipe it reports on
  ~Process() {
    if (go >= 0) ::close(go);
    if (report >= 0) ::close(report);
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
};

void Launch(Process& p, const fs::path& dir, Role role) {
  int go[2], report[2];
  ASSERT_EQ(::pipe(go), 0);
  ASSERT_EQ(::pipe(report), 0);
  p.pid = ::fork();
  ASSERT_GE(p.pid, 0);
  if (p.pid == 0) {
    ::close(go[1]);
    ::close(report[0]);
    Copy(dir, role, go[0], report[1]);
  }
  ::close(go[0]);
  ::close(report[1]);
  p.go = go[1];
  p.report = report[0];
  char ready = 0;
  ASSERT_TRUE(ReadExactly(p.report, &ready, 1, After(kCopyLimit)))
      << "the copy died or hung before reaching the menu";
}

Fields Act(Process& p) {
  Fields f;
  const Deadline deadline = After(kCopyLimit);
  EXPECT_TRUE(WriteByte(p.go, 'g'));
  EXPECT_TRUE(ReadExactly(p.report, &f, sizeof f, deadline)) << "the copy died or hung acting";
  const std::optional<int> status = WaitOrKill(p.pid, deadline);
  p.pid = -1;
  EXPECT_TRUE(status) << "the copy was still running after " << kCopyLimit.count() << " s";
  if (status) {
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  }
  return f;
}

Fields Stored(const fs::path& dir) {
  Harness reader;
  LimitStoredKeys(reader.settings);
  reader.settings.Open(dir);
  const Settings& s = reader.settings;
  return {s.GetInt(vocab::key::Gem, 0), s.GetInt(vocab::key::Lock, 1),
          s.GetInt(vocab::key::Player, 1), s.GetInt(vocab::key::UnlockPlayer2, 0),
          s.GetInt(vocab::key::UnlockPlayer3, 0)};
}

void ExpectFields(const Fields& got, const Fields& want) {
  EXPECT_EQ(got.gem, want.gem);
  EXPECT_EQ(got.lock, want.lock);
  EXPECT_EQ(got.player, want.player);
  EXPECT_EQ(got.unlock2, want.unlock2);
  EXPECT_EQ(got.unlock3, want.unlock3);
}

class TwoCopies : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "starwake-copies-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

TEST_F(TwoCopies, EveryOrderOfTheirSavesKeepsBothActions) {
  constexpr int kPrice2 = content::kShipPrices[2];
  constexpr int kPrice3 = content::kShipPrices[3];
  struct Case {
    const char* name;
    int gems;  // at the start, with Lock = 3 and ship 1 chosen
    Role first, second;
    Fields stored;
    Fields firstSees;  // none of the other's action yet
  };
  // A purchase selects its ship for its own run and stores no selection, so the stored ship
  // stays 1 and only the buyer flies the new one.
  const Case cases[] = {
      {"buy, then win",
       400,
       Role::Buy3,
       Role::WinLevel3,
       {400 - kPrice3 + 25, 4, 1, 0, 1},
       {400 - kPrice3, 3, 3, 0, 1}},
      {"win, then buy",
       400,
       Role::WinLevel3,
       Role::Buy3,
       {400 - kPrice3 + 25, 4, 1, 0, 1},
       {425, 4, 1, 0, 0}},
      // Each copy could pay for its own ship, not for both: the later purchase is undone, and
      // its copy flies the stored ship again.
      {"buy, then buy what is no longer paid for",
       kPrice3 + 10,
       Role::Buy2,
       Role::Buy3,
       {kPrice3 + 10 - kPrice2, 3, 1, 1, 0},
       {kPrice3 + 10 - kPrice2, 3, 2, 1, 0}},
      // Both win level 3 for the first time: the one that saves second is paid for a replay.
      {"win, then win the same level", 400, Role::WinLevel3, Role::WinLevel3,
       {430, 4, 1, 0, 0}, {425, 4, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir_ / "settings.ini");
    std::ofstream(dir_ / "settings.ini") << "Gem=" << c.gems << "\nLock=3\nPlayer=1\n";
    Process first, second;
    Launch(first, dir_, c.first);
    Launch(second, dir_, c.second);  // both have read the same progress
    if (HasFatalFailure()) return;
    ExpectFields(Act(first), c.firstSees);
    Fields secondSees = Act(second);
    const Fields stored = Stored(dir_);
    ExpectFields(stored, c.stored);
    // The copy that saved last shows both actions, and flies the ship it bought.
    if (c.second == Role::Buy3 && secondSees.unlock3 == 1) {
      EXPECT_EQ(secondSees.player, 3);
      secondSees.player = stored.player;
    }
    ExpectFields(secondSees, stored);
  }
}

}  // namespace
}  // namespace sw::test

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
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
#include <vector>

#include "platform/DataDir.h"
#include "platform/Log.h"
#include "platform/Settings.h"

namespace sw {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

int CountLinesWith(const Log& log, std::string_view fragment) {
  int count = 0;
  for (const std::string& line : log.Lines())
    if (line.find(fragment) != std::string::npos) ++count;
  return count;
}

// Kills a forked child if a failed assertion leaves the test early, so no child outlives it.
struct ChildGuard {
  pid_t pid = -1;
  ~ChildGuard() {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
};

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "starwake-settings-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
    dir_ = pattern;
    log_.Capture(true);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  fs::path File() const { return dir_ / "settings.ini"; }
  fs::path Temp() const { return dir_ / "settings.ini.tmp"; }
  fs::path Bad() const { return dir_ / "settings.ini.bad"; }

  fs::path dir_;
  Log log_;
};

TEST_F(SettingsTest, ValuesSurviveARestart) {
  {
    Settings first(log_);
    first.Open(dir_);
    EXPECT_TRUE(first.Persistent());
    EXPECT_EQ(first.FilePath(), File());
    first.SetInt("Zeta", 1);
    first.SetInt("Alpha", INT_MIN);
    first.SetInt("Volume", 7);
    first.SetInt("Volume", -8);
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
    EXPECT_TRUE(log_.Lines().empty());
  }
}

TEST_F(SettingsTest, DamagedFileIsMovedAsideAndReplaced) {
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"not a number", "Gem=abc\n"},
      {"far out of range", "Gem=99999999999\n"},
      {"one past int32 max", "Gem=2147483648\n"},
      {"one past int32 min", "Gem=-2147483649\n"},
      {"plus sign", "Gem=+5\n"},
      {"space before value", "Gem= 5\n"},
      {"text after value", "Gem=5x\n"},
      {"empty value", "Gem=\n"},
      {"lone minus", "Gem=-\n"},
      {"second equals", "Gem=5=6\n"},
      {"missing equals", "Gem 5\n"},
      {"empty key", "=5\n"},
      {"space in key", "Gem Count=5\n"},
      {"whitespace-only line", "Gem=1\n  \n"},
      {"bad line after good ones", "Lock=1\nGem=oops\n"},
      {"binary junk", "\x7f\x45LF\x02\x01\x01\0\0\0=\xff\xfe\n\x01Gem=1"s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteText(Bad(), "older damage\n");
    WriteText(File(), c.text);
    log_.Clear();
    {
      Settings settings(log_);
      settings.Open(dir_);
      // All or nothing: a file that is partly wrong is not trusted at all.
      EXPECT_EQ(settings.GetInt("Gem", -1), -1);
      EXPECT_EQ(settings.GetInt("Lock", -1), -1);
      EXPECT_FALSE(fs::exists(File()));
      EXPECT_EQ(ReadText(Bad()), c.text);
      ASSERT_EQ(log_.Lines().size(), 1u);
      EXPECT_EQ(CountLinesWith(log_, "settings.ini.bad"), 1);
      EXPECT_EQ(CountLinesWith(log_, "could not be read"), 1);

      settings.SetInt("Gem", 5);
      EXPECT_EQ(ReadText(File()), "Gem=5\n");
    }
    log_.Clear();
    Settings reopened(log_);
    reopened.Open(dir_);
    EXPECT_EQ(reopened.GetInt("Gem", -1), 5);
    EXPECT_TRUE(log_.Lines().empty());
  }
}

TEST_F(SettingsTest, FolderInPlaceOfTheFileIsMovedAside) {
  ASSERT_TRUE(fs::create_directory(File()));
  Settings settings(log_);
  settings.Open(dir_);
  ASSERT_EQ(log_.Lines().size(), 1u);
  EXPECT_TRUE(log_.Contains("could not be read"));
  EXPECT_TRUE(fs::is_directory(Bad()));

  settings.SetInt("Gem", 5);
  EXPECT_EQ(ReadText(File()), "Gem=5\n");
  EXPECT_EQ(log_.Lines().size(), 1u);
}

// Permission bits do not stop root, so each failure is provoked in a way that holds for
// any user.
TEST_F(SettingsTest, FailedWriteKeepsTheOldFileAndTheGameGoesOn) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> block;
    std::function<void(const fs::path&)> unblock;
    int error;
  };
  rlimit savedLimit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &savedLimit), 0);
  const Case cases[] = {
      {"temp name taken by a folder",
       [](const fs::path& dir) { fs::create_directory(dir / "settings.ini.tmp"); },
       [](const fs::path& dir) { fs::remove(dir / "settings.ini.tmp"); }, EISDIR},
      {"lock name taken by a folder",
       [](const fs::path& dir) {
         fs::remove(dir / "settings.ini.lock");
         fs::create_directory(dir / "settings.ini.lock");
       },
       [](const fs::path& dir) { fs::remove(dir / "settings.ini.lock"); }, EISDIR},
      // Lets the first few bytes through, so the write fails after the temp file exists.
      {"file size limit",
       [&](const fs::path&) {
         std::signal(SIGXFSZ, SIG_IGN);
         rlimit tiny = savedLimit;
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
    const std::string before = ReadText(File());
    log_.Clear();

    c.block(dir_);
    settings.SetInt("Gem", 2);
    c.unblock(dir_);

    EXPECT_EQ(ReadText(File()), before);
    EXPECT_FALSE(fs::is_regular_file(Temp()));
    ASSERT_EQ(log_.Lines().size(), 1u);
    EXPECT_TRUE(log_.Contains("settings.ini")) << log_.Lines()[0];
    EXPECT_TRUE(log_.Contains(std::strerror(c.error))) << log_.Lines()[0];
    EXPECT_EQ(settings.GetInt("Gem", 0), 2);

    // The same value again still has to reach the disk, since the last save did not.
    log_.Clear();
    settings.SetInt("Gem", 2);
    EXPECT_EQ(ReadText(File()), "Gem=2\nLock=1\n");
    EXPECT_TRUE(log_.Lines().empty());
  }
}

TEST_F(SettingsTest, UnchangedValueDoesNotWrite) {
  Settings settings(log_);
  settings.Open(dir_);
  settings.SetInt("Gem", 1);
  // Any write would now fail and say so.
  ASSERT_TRUE(fs::create_directory(Temp()));
  settings.SetInt("Gem", 1);
  EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(SettingsTest, KeysThatCouldNotBeReadBackAreRefused) {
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
  EXPECT_TRUE(log_.Lines().empty());

  settings.Open(std::nullopt);
  EXPECT_EQ(log_.Lines().size(), 1u);
  EXPECT_EQ(settings.GetInt("Gem", 0), 3);
}

// The writer stores Gem before Lock for each i, so every file it can leave behind has
// Lock == Gem or Lock == Gem - 1.
[[noreturn]] void WriteForever(const fs::path& dir, int readyFd, pid_t parent) {
  Log log;
  log.Mute(true);
  Settings settings(log);
  settings.Open(dir);
  const int start = settings.GetInt("Gem", 0);
  for (int i = start + 1; i < INT_MAX && ::getppid() == parent; ++i) {
    settings.SetInt("Gem", i);
    settings.SetInt("Lock", i);
    if (i == start + 1) {
      const char byte = 1;
      if (::write(readyFd, &byte, 1) != 1) ::_exit(2);
      ::close(readyFd);
    }
  }
  ::_exit(1);
}

TEST_F(SettingsTest, KilledWriterNeverLeavesABrokenFile) {
  constexpr int kRounds = 100;
  int killedMidWrite = 0;
  int previousGem = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    ChildGuard child;
    child.pid = ::fork();
    ASSERT_GE(child.pid, 0);
    if (child.pid == 0) {
      ::close(ready[0]);
      WriteForever(dir_, ready[1], ::getppid());
    }
    ::close(ready[1]);
    char byte = 0;
    ssize_t got;
    do {
      got = ::read(ready[0], &byte, 1);
    } while (got < 0 && errno == EINTR);
    ::close(ready[0]);
    ASSERT_EQ(got, 1) << "the writer died before its first save";

    // 0.2 to 5 ms, spread so kills fall at different points of a save.
    ::usleep(static_cast<useconds_t>(200 + (round * 1237) % 4801));
    ASSERT_EQ(::kill(child.pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child.pid, &status, 0), child.pid);
    child.pid = -1;
    ASSERT_TRUE(WIFSIGNALED(status));
    if (fs::exists(Temp())) ++killedMidWrite;

    Log readerLog;
    readerLog.Capture(true);
    Settings reader(readerLog);
    reader.Open(dir_);
    ASSERT_TRUE(fs::exists(File()));
    ASSERT_FALSE(fs::exists(Bad()));
    ASSERT_TRUE(readerLog.Lines().empty()) << readerLog.Lines()[0];
    const int gem = reader.GetInt("Gem", -1);
    const int lock = reader.GetInt("Lock", -1);
    // The writer's first save of this round had finished, so the file moved forward.
    ASSERT_GT(gem, previousGem);
    ASSERT_TRUE(lock == gem || lock == gem - 1) << "Gem=" << gem << " Lock=" << lock;
    previousGem = gem;
  }
  // A leftover temp file means the kill came between creating it and the rename. About a
  // quarter to a half of the kills do, even on tmpfs, so none at all means the test is not
  // exercising what it claims to.
  RecordProperty("KilledMidWrite", killedMidWrite);
  EXPECT_GT(killedMidWrite, 0);
}

TEST_F(SettingsTest, WriterWaitsForTheFolderLock) {
  {
    Settings setup(log_);
    setup.Open(dir_);
    setup.SetInt("Gem", 1);
  }
  int opened[2];
  int go[2];
  ASSERT_EQ(::pipe(opened), 0);
  ASSERT_EQ(::pipe(go), 0);
  ChildGuard child;
  child.pid = ::fork();
  ASSERT_GE(child.pid, 0);
  if (child.pid == 0) {
    Log log;
    log.Capture(true);
    Settings settings(log);
    settings.Open(dir_);
    char byte = 1;
    if (::write(opened[1], &byte, 1) != 1 || ::read(go[0], &byte, 1) != 1) ::_exit(2);
    settings.SetInt("Gem", 2);
    ::_exit(log.Lines().empty() ? 0 : 1);
  }
  char byte = 0;
  ASSERT_EQ(::read(opened[0], &byte, 1), 1);
  const int lockFd = ::open((dir_ / "settings.ini.lock").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(lockFd, 0);
  ASSERT_EQ(::flock(lockFd, LOCK_EX), 0);
  ASSERT_EQ(::write(go[1], &byte, 1), 1);

  // Without the lock the save takes a few milliseconds; with it, it cannot finish at all.
  // A slow machine only makes this check weaker, never wrong.
  ::usleep(200'000);
  EXPECT_EQ(::waitpid(child.pid, nullptr, WNOHANG), 0);
  EXPECT_EQ(ReadText(File()), "Gem=1\n");
  EXPECT_FALSE(fs::exists(Temp()));

  ASSERT_EQ(::flock(lockFd, LOCK_UN), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child.pid, &status, 0), child.pid);
  child.pid = -1;
  ::close(lockFd);
  for (int fd : {opened[0], opened[1], go[0], go[1]}) ::close(fd);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadText(File()), "Gem=2\n");
}

// Restores the variables DefaultDataDir reads, whatever the test set them to.
class ScopedEnv {
 public:
  explicit ScopedEnv(const char* name) : name_(name) {
    if (const char* value = std::getenv(name)) saved_ = value;
  }
  ~ScopedEnv() { Set(saved_ ? saved_->c_str() : nullptr); }
  void Set(const char* value) {
    if (value)
      ::setenv(name_, value, 1);
    else
      ::unsetenv(name_);
  }

 private:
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
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
  }
  EXPECT_TRUE(fs::is_empty(nested)) << "the write probe was left behind";
}

TEST_F(SettingsDataDirTest, FileInTheWayMeansNoSaving) {
  const fs::path blocker = dir_ / "blocked";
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
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
    EXPECT_EQ(ReadText(blocker), "not a folder");
  }
}

}  // namespace
}  // namespace sw

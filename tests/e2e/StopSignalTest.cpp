// SIGINT and SIGTERM end a run as its time limit would, headless and in a window alike.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "e2e/Run.h"

namespace sw::e2e {
namespace {

// A game started in a process group of its own, its stdout and stderr read apart.
class Running {
 public:
  explicit Running(const std::string& command) {
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
      ADD_FAILURE() << "pipe: " << std::strerror(errno);
      return;
    }
    // The shell makes way for the game, so the signal reaches the game itself.
    if (const int e = SpawnShell("exec " + command, out[1], err[1], pid_); e != 0) {
      ADD_FAILURE() << "cannot start " << command << ": " << std::strerror(e);
      pid_ = -1;
    }
    ::close(out[1]);
    ::close(err[1]);
    fds_ = {out[0], err[0]};
  }
  ~Running() {
    if (pid_ > 0) test::WaitOrKill(pid_, test::After(std::chrono::seconds(0)), true);
    for (int fd : fds_)
      if (fd >= 0) ::close(fd);
  }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

  pid_t Pid() const { return pid_; }

  // Reads on until stderr holds `text`, both streams end or the deadline passes.
  bool ReadUntil(const std::string& text, test::Deadline deadline) {
    while (err_.find(text) == std::string::npos) {
      if (!ReadSome(deadline)) return false;
    }
    return true;
  }

  // Reads both streams to their end and waits for the game: its result, as RunCommand's.
  Result Finish(test::Deadline deadline) {
    while (ReadSome(deadline)) {
    }
    Result r;
    r.out = out_;
    r.err = err_;
    const std::optional<int> status = test::WaitOrKill(pid_, deadline, true);
    pid_ = -1;
    if (!status) {
      r.timedOut = true;
      ADD_FAILURE() << "killed at the deadline, still running; its stderr:\n" << err_;
      return r;
    }
    r.exitCode = WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
    return r;
  }

 private:
  // False once both streams have ended or the deadline has passed.
  bool ReadSome(test::Deadline deadline) {
    std::array<pollfd, 2> streams{pollfd{fds_[0], POLLIN, 0}, pollfd{fds_[1], POLLIN, 0}};
    if (fds_[0] < 0 && fds_[1] < 0) return false;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    const int ready = ::poll(streams.data(), streams.size(), test::MillisecondsLeft(deadline));
    if (ready < 0 && errno != EINTR) return false;
    std::array<std::string*, 2> into{&out_, &err_};
    std::array<char, 4096> buffer;
    for (std::size_t i = 0; ready > 0 && i < streams.size(); ++i) {
      if (fds_[i] < 0 || streams[i].revents == 0) continue;
      const ssize_t n = ::read(fds_[i], buffer.data(), buffer.size());
      if (n < 0 && errno == EINTR) continue;
      if (n > 0) {
        into[i]->append(buffer.data(), static_cast<std::size_t>(n));
        continue;
      }
      ::close(fds_[i]);
      fds_[i] = -1;
    }
    return true;
  }

  pid_t pid_ = -1;
  std::array<int, 2> fds_{-1, -1};
  std::string out_, err_;
};

TEST(StopSignal, EndsTheRunAsItsTimeLimitWouldWithReportReplayAndSettings) {
  struct Case {
    const char* what;
    int signal;
    bool window;
  };
  const Case cases[] = {
      {"SIGTERM headless", SIGTERM, false},
      {"SIGINT headless", SIGINT, false},
      {"SIGTERM in a window", SIGTERM, true},
      {"SIGINT in a window", SIGINT, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir data;
    // Paused early, the level would run far longer than any test.
    const std::string script = Write(data, "pause.txt", "1.0 key Escape\n");
    const std::string replay = (data.Path() / "run.swr").string();
    std::string command = c.window ? "env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " : "";
    command += Quote(STARWAKE_BINARY);
    for (const std::string& a : std::vector<std::string>{
             "--level", "1", "--seed", "1", "--script", script, "--seconds", "1000000",
             "--record", replay, "--report", "json", "--verbose", "--data-dir", data.String()})
      command += " " + Quote(a);
    if (!c.window) command += " --headless";

    const test::Deadline deadline = test::After(kRunLimit);
    Running game(command);
    ASSERT_GT(game.Pid(), 0);
    // A second of the level has gone by once the ads have loaded.
    ASSERT_TRUE(game.ReadUntil("HandleAdLoaded event received", deadline)) << command;
    ASSERT_EQ(::kill(game.Pid(), c.signal), 0) << std::strerror(errno);
    const Result r = game.Finish(deadline);

    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Field(r.out, "outcome"), "running") << r.out;
    EXPECT_EQ(Field(r.out, "level"), "1") << r.out;
    EXPECT_EQ(Field(r.out, "saved"), "true") << r.out;
    const Result verified = RunGame({"--verify", replay});
    EXPECT_EQ(verified.exitCode, 0) << verified.err;
    EXPECT_NE(verified.out.find("played as recorded"), std::string::npos) << verified.out;
  }
}

}  // namespace
}  // namespace sw::e2e

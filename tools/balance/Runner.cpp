/*
 * Plays a list of games as child processes, several at a time, and collects a verdict on each.
 * RunAll starts worker threads that take jobs from a shared counter; for each job RunOne starts
 * the game, reads its standard output through a pipe under a time limit and notes how it ended.
 * Judge then turns that into a RunResult. Each run has its own folder, which must last until the
 * log in it has been read.
 */
#include "balance/Runner.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <system_error>
#include <thread>

extern char** environ;

namespace sw::balance {
namespace {

// Game time: a level that never ends still stops and reports "running".
constexpr const char* kGameSecondsCap = "400";
// Far more than any report; a game that floods stdout must not fill memory.
constexpr std::size_t kOutputCap = 1 << 20;

// strerror and strsignal may share a buffer between threads; these do not.
std::string ErrorText(int code) {
  return std::generic_category().message(code);
}

// The status must come from waitpid. The static mutex is shared by all worker threads, and the
// text is copied into the returned string before the lock is released.
std::string Describe(int status) {
  if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) {
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    const int signal = WTERMSIG(status);
    return "signal " + std::to_string(signal) + " (" + ::strsignal(signal) + ")";
  }
  return "wait status " + std::to_string(status);
}

// Skips blank lines, so a trailing newline does not hide the last message. A file that cannot be
// opened gives an empty string.
std::string LastLine(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string line, last;
  while (std::getline(in, line))
    if (line.find_first_not_of(" \t\r") != std::string::npos) last = line;
  return last;
}

// The pipe is close-on-exec so that games started at the same time by other threads do not
// inherit it: a stray copy of its write end would keep this read from ever seeing the end.
ProcessEnd RunOne(const RunnerSettings& s, const Job& job, const std::filesystem::path& dir) {
  ProcessEnd end;
  const std::filesystem::path data = dir / "data";
  const std::filesystem::path log = dir / "stderr";
  std::error_code ec;
  std::filesystem::create_directories(data, ec);
  if (ec) {
    end.startError = "no data folder " + data.string() + ": " + ec.message();
    return end;
  }
  std::vector<std::string> args{s.game,       "--headless",
                                "--level",    std::to_string(job.level),
                                "--ship",     std::to_string(s.ship),
                                "--seed",     std::to_string(job.seed),
                                "--report",   "json",
                                "--data-dir", data.string(),
                                "--seconds",  kGameSecondsCap};
  if (s.autoplay) args.push_back("--autoplay");
  // argv points into the strings of args, so args must be complete before this and must outlive
  // the spawn call. The null pointer marks the end of the list.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    end.startError = "pipe: " + ErrorText(errno);
    return end;
  }
  // dup2 gives the child a standard output without the close-on-exec flag, so that copy alone
  // survives the exec. The parent closes its own write end after the spawn; otherwise the read
  // below would never see the end of the output.
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int spawned = ::posix_spawnp(&pid, s.game.c_str(), &actions, nullptr, argv.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  // posix_spawnp returns the error number itself and does not set errno. There is no child to wait
  // for here.
  if (spawned != 0) {
    ::close(fds[0]);
    end.startError = ErrorText(spawned);
    return end;
  }

  // The steady clock keeps the limit right when the system time is changed.
  const auto deadline = std::chrono::steady_clock::now() + s.wallLimit;
  char buffer[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) {
      end.timedOut = true;
      ::kill(pid, SIGKILL);
      break;
    }
    pollfd p{fds[0], POLLIN, 0};
    // poll takes an int, so a long limit is waited out in steps of at most a minute. With 90
    // seconds left it waits 60, finds nothing, and comes back for the other 30.
    const int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 60'000)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) {
      ::kill(pid, SIGKILL);
      break;
    }
    if (ready == 0) continue;
    const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    // Zero means that every write end is closed, which normally happens when the game exits.
    if (got <= 0) break;
    // Past the cap the data is still read but dropped, as a full pipe would block the game. The
    // size is tested before the append, so the output can pass the cap by less than one buffer.
    if (end.output.size() < kOutputCap) end.output.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fds[0]);
  int status = 0;
  // Collects the child so that it does not stay a zombie, also after a kill. A signal may
  // interrupt the wait.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  end.exitedCleanly = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  end.status = Describe(status);
  end.lastLogLine = LastLine(log);
  return end;
}

}  // namespace

std::vector<RunResult> RunAll(const RunnerSettings& s, const std::vector<Job>& jobs) {
  // Sized up front, so that each worker writes its own element without a lock and the order
  // follows the jobs.
  std::vector<RunResult> runs(jobs.size());
  std::atomic<std::size_t> next{0};
  std::mutex progressMutex;
  std::size_t done = 0;
  auto worker = [&] {
    for (std::size_t i = next++; i < jobs.size(); i = next++) {
      const Job& job = jobs[i];
      // Jobs must differ in level or seed, or two runs could share a folder.
      const std::filesystem::path dir =
          s.scratch / ("level" + std::to_string(job.level) + "-seed" + std::to_string(job.seed));
      const ProcessEnd end = RunOne(s, job, dir);
      std::error_code ignored;  // a leftover scratch folder is no reason to lose the run
      std::filesystem::remove_all(dir, ignored);
      runs[i] = Judge(job.level, job.seed, end);
      if (s.progress) {
        const std::lock_guard lock(progressMutex);
        std::fprintf(stderr, "\rstarwake-balance: %zu/%zu runs", ++done, jobs.size());
      }
    }
  };
  {
    // The jthreads join when this block ends, so all results are in place before they are
    // returned.
    std::vector<std::jthread> threads;
    // A parallel of 0 still gives one thread, 8 with 3 jobs gives three, and no jobs gives none.
    const std::size_t count =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(1, s.parallel)), jobs.size());
    for (std::size_t t = 0; t < count; ++t) threads.emplace_back(worker);
  }
  if (s.progress && !jobs.empty()) std::fputc('\n', stderr);
  return runs;
}

}  // namespace sw::balance

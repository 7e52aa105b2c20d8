/*
 * Runs one program as a child and collects its stdout, exit and time. RunChild prepares the
 * arguments and a pipe, forks, and BecomeChild sets up the child's group, signals, descriptors and
 * limits before exec. The parent reads the pipe until it closes, the deadline passes or the stop
 * flag is set, then reaps the child, so one deadline covers both the reading and the wait. The
 * caller tells the endings apart by the flags in ChildResult.
 */
#include "boards/Verifier.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace sw::boards {

namespace {

using Clock = std::chrono::steady_clock;

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void BecomeChild(char* const* argv, char* const* envp, int out, pid_t parent,
                              const ChildLimits& limits) {
  ::setpgid(0, 0);
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != parent) ::_exit(127);  // the parent died before the line above
  // The signal mask and ignored signals survive exec, so both are reset; otherwise the game could
  // start deaf to SIGTERM.
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int s : {SIGTERM, SIGINT, SIGPIPE, SIGCHLD}) ::signal(s, SIG_DFL);
  const int null = ::open("/dev/null", O_RDWR);
  // Copies made by dup2 lack the close-on-exec flag, so stdout stays open across exec although the
  // pipe itself was made with it.
  if (null < 0 || ::dup2(null, STDIN_FILENO) < 0 || ::dup2(out, STDOUT_FILENO) < 0 ||
      ::dup2(null, STDERR_FILENO) < 0)
    ::_exit(127);
  // Nothing of the worker's but the three: not its database connection, not its listening.
  ::close_range(3, ~0U, 0);
  if (limits.cpuSeconds > 0) {
    const auto cpu = static_cast<rlim_t>(limits.cpuSeconds);
    const rlimit r{cpu, cpu + 1};  // SIGXCPU first, SIGKILL a second later
    ::setrlimit(RLIMIT_CPU, &r);
  }
  if (limits.memoryMiB > 0) {
    // Shifting by 20 turns MiB into bytes: 1024 becomes 1073741824. The limit is on address space,
    // not on memory in use.
    const rlim_t bytes = static_cast<rlim_t>(limits.memoryMiB) << 20u;
    const rlimit r{bytes, bytes};
    ::setrlimit(RLIMIT_AS, &r);
  }
  ::execve(argv[0], argv, envp);
  ::_exit(127);
}

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

ChildResult RunChild(const std::vector<std::string>& args, const ChildLimits& limits,
                     const std::atomic<bool>* stop) {
  ChildResult result;
  if (args.empty()) {
    result.error = "nothing to run";
    return result;
  }
  // Everything the child needs is made before fork: it may not allocate.
  std::vector<std::string> argvText = args;
  // These pointers lead into argvText, which must stay unchanged until the child has called exec.
  std::vector<char*> argv;
  for (std::string& a : argvText) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::string path = "PATH=/usr/bin:/bin";
  std::array<char*, 2> envp{path.data(), nullptr};

  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) {
    result.error = std::string("pipe: ") + std::strerror(errno);
    return result;
  }
  // Read before fork, so that the child can compare it with getppid and notice a parent that has
  // already died.
  const pid_t parent = ::getpid();
  const Clock::time_point start = Clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) {
    result.error = std::string("fork: ") + std::strerror(errno);
    ::close(out[0]);
    ::close(out[1]);
    return result;
  }
  if (pid == 0) BecomeChild(argv.data(), envp.data(), out[1], parent, limits);
  ::setpgid(pid, pid);  // as the child does: whichever runs first
  ::close(out[1]);
  result.started = true;

  const auto deadline =
      start + std::chrono::duration_cast<Clock::duration>(
                  std::chrono::duration<double>(limits.wallSeconds));
  // A negative pid signals the whole group, so processes the game started in it die too.
  auto kill = [&] { ::kill(-pid, SIGKILL); };
  std::array<char, 4096> buffer;
  bool open = true;
  while (open) {
    if (stop && stop->load()) {
      result.stopped = true;
      kill();
      break;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      result.timedOut = true;
      kill();
      break;
    }
    pollfd p{out[0], POLLIN, 0};
    // Short waits, so that a stop is heard soon.
    const int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 100)));
    if (ready < 0 && errno != EINTR) break;
    // A wait that ran out or was interrupted goes round again, to look at the stop flag and the
    // deadline.
    if (ready <= 0) continue;
    const ssize_t n = ::read(out[0], buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    // Zero means that no write end is left, which can happen because the parent closed its own
    // copy after the fork.
    if (n <= 0) {
      open = false;
      continue;
    }
    // With a limit of 1048576 and 1048000 bytes held, 576 of a full 4096-byte read are kept.
    // Reading goes on past the limit, since a full pipe would block the child.
    const std::size_t room = limits.maxOutput - std::min(limits.maxOutput, result.out.size());
    result.out.append(buffer.data(), std::min(room, static_cast<std::size_t>(n)));
  }
  ::close(out[0]);

  // Its stdout closed: it ends soon, unless it closed stdout and carried on.
  int status = 0;
  // A child killed above also comes here to be reaped. WNOHANG keeps the loop free to watch the
  // deadline and the flag.
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) break;
    if (Clock::now() >= deadline || (stop && stop->load())) {
      // A stop takes precedence over a deadline passed at the same moment, so the run is not
      // reported as timed out.
      if (!result.stopped && !(stop && stop->load())) result.timedOut = true;
      if (stop && stop->load()) result.stopped = true;
      kill();
      // After SIGKILL a blocking wait is short, and it leaves no zombie behind.
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      break;
    }
    ::usleep(2000);
  }
  result.seconds = SecondsSince(start);
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

}  // namespace sw::boards

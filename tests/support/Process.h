#pragma once

// Waiting on a child process with a deadline, so that a test whose child hangs fails instead of
// hanging: reads give up and the child is killed once the deadline has passed.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <optional>
#include <thread>

namespace sw::test {

using Deadline = std::chrono::steady_clock::time_point;

inline Deadline After(std::chrono::steady_clock::duration wait) {
  return std::chrono::steady_clock::now() + wait;
}

// What poll may wait: the time to the deadline in milliseconds, 0 once it has passed.
inline int MillisecondsLeft(Deadline deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return static_cast<int>(std::clamp<long long>(left.count(), 0, 60'000));
}

// Exactly `size` bytes, unless the writer closes its end, a read fails or the deadline passes.
inline bool ReadExactly(int fd, void* data, std::size_t size, Deadline deadline) {
  auto* at = static_cast<char*>(data);
  while (size > 0) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, MillisecondsLeft(deadline));
    if (ready < 0 && errno != EINTR) return false;
    if (ready <= 0) continue;
    const ssize_t n = ::read(fd, at, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Has the child ended? It is left a zombie, so its pid (and its process group) stay its own.
inline bool Ended(pid_t pid) {
  siginfo_t info{};
  return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == pid;
}

inline int Reap(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// The child's wait status once it has ended, or nothing when the deadline came first: then it
// is killed and reaped. With `group`, the child leads a process group and the whole group is
// killed either way, so nothing it started outlives the call.
inline std::optional<int> WaitOrKill(pid_t pid, Deadline deadline, bool group = false) {
  bool ended = Ended(pid);
  while (!ended && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ended = Ended(pid);
  }
  ::kill(group ? -pid : pid, SIGKILL);  // only what is left; harmless when nothing is
  const int status = Reap(pid);
  if (!ended) return std::nullopt;
  return status;
}

}  // namespace sw::test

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
#include <condition_variable>
#include <cstddef>
#include <mutex>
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
  // A thread waits for the end, so that it is seen the moment it comes (tests time their
  // children), and leaves the child unreaped: its pid, and its group, stay its own until the
  // group is killed.
  std::mutex mutex;
  std::condition_variable changed;
  bool ended = false;
  std::thread waiter([&] {
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0 &&
           errno == EINTR) {
    }
    const std::lock_guard lock(mutex);
    ended = true;
    changed.notify_one();
  });
  bool inTime = false;
  {
    std::unique_lock lock(mutex);
    inTime = changed.wait_until(lock, deadline, [&] { return ended; });
  }
  ::kill(group ? -pid : pid, SIGKILL);  // only what is left; harmless when nothing is
  waiter.join();
  const int status = Reap(pid);
  if (!inTime) return std::nullopt;
  return status;
}

}  // namespace sw::test

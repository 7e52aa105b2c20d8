#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/Process.h"

extern char** environ;

namespace sw::e2e {

// Far longer than any one run takes, even in the sanitizer build, and well inside the time
// limit of the test around it, so that a hung game fails the test with its command line.
inline constexpr std::chrono::seconds kRunLimit{120};

// The game's exit code when a level asked for cannot be played.
inline constexpr int kLevelRefusedExit = 3;

struct Result {
  int exitCode = -1;  // -1 when it ended by a signal or was killed at the deadline
  bool timedOut = false;
  std::string out;
  std::string err;
};

inline std::string Quote(const std::string& s) {
  std::string q;
  q.reserve(s.size() + 2);
  q.push_back('\'');
  for (char c : s) {
    if (c == '\'')
      q.append("'\\''");
    else
      q.push_back(c);
  }
  q.push_back('\'');
  return q;
}

// Starts `argv` (argv[0] a path, no shell) with `envp` in a process group of its own, stdin from
// /dev/null, stdout and stderr into the write ends given; 0 or the error posix_spawn gave.
inline int Spawn(const std::vector<std::string>& args, char* const* envp, int out, int err,
                 pid_t& pid) {
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
  ::posix_spawn_file_actions_adddup2(&actions, err, STDERR_FILENO);
  posix_spawnattr_t attributes;
  ::posix_spawnattr_init(&attributes);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  ::posix_spawnattr_setpgroup(&attributes, 0);
  std::vector<std::string> words = args;
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const int spawned = ::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp);
  ::posix_spawn_file_actions_destroy(&actions);
  ::posix_spawnattr_destroy(&attributes);
  return spawned;
}

// Starts `/bin/sh -c line` as Spawn starts a program.
inline int SpawnShell(const std::string& line, int out, int err, pid_t& pid) {
  return Spawn({"/bin/sh", "-c", line}, environ, out, err, pid);
}

// Runs a shell command in a process group of its own, its stdout and stderr read back apart.
// At the deadline the whole group is killed and the test fails, naming the command; whatever
// the command started is killed when it ends.
inline Result RunCommand(const std::string& command, std::chrono::seconds limit = kRunLimit) {
  Result r;
  // Close-on-exec: a command started by another thread at the same time must not hold a copy of
  // a write end, or this one's output would never end.
  int out[2], err[2];
  if (::pipe2(out, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    return r;
  }
  if (::pipe2(err, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    ::close(out[0]);
    ::close(out[1]);
    return r;
  }
  pid_t pid = 0;
  const int spawned = SpawnShell(command, out[1], err[1], pid);
  ::close(out[1]);
  ::close(err[1]);
  if (spawned != 0) {
    ::close(out[0]);
    ::close(err[0]);
    ADD_FAILURE() << "cannot start " << command << ": " << std::strerror(spawned);
    return r;
  }

  const test::Deadline deadline = test::After(limit);
  std::array<pollfd, 2> streams{pollfd{out[0], POLLIN, 0}, pollfd{err[0], POLLIN, 0}};
  std::array<std::string*, 2> into{&r.out, &r.err};
  std::array<char, 4096> buffer;
  int open = 2;
  while (open > 0 && std::chrono::steady_clock::now() < deadline) {
    const int ready = ::poll(streams.data(), streams.size(), test::MillisecondsLeft(deadline));
    if (ready < 0 && errno != EINTR) break;
    for (std::size_t i = 0; ready > 0 && i < streams.size(); ++i) {
      if (streams[i].fd < 0 || streams[i].revents == 0) continue;
      const ssize_t n = ::read(streams[i].fd, buffer.data(), buffer.size());
      if (n < 0 && errno == EINTR) continue;
      if (n > 0) {
        into[i]->append(buffer.data(), static_cast<std::size_t>(n));
        continue;
      }
      ::close(streams[i].fd);
      streams[i].fd = -1;  // poll skips it from now on
      --open;
    }
  }
  for (const pollfd& p : streams)
    if (p.fd >= 0) ::close(p.fd);

  const std::optional<int> status = test::WaitOrKill(pid, deadline, true);
  if (!status || open > 0) {
    r.timedOut = true;
    ADD_FAILURE() << "killed after " << limit.count() << " s, still running: " << command
                  << "\n--- its stderr so far:\n"
                  << r.err;
    return r;
  }
  r.exitCode = WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
  return r;
}

// Runs the game binary with the arguments; stdout and stderr are kept apart. `environment`
// prefixes the command (for example "env -u DISPLAY").
inline Result RunGame(const std::vector<std::string>& args, const std::string& environment = {}) {
  std::string command = environment.empty() ? std::string() : environment + " ";
  command.append(Quote(STARWAKE_BINARY));
  for (const std::string& a : args) {
    command.push_back(' ');
    command.append(Quote(a));
  }
  return RunCommand(command);
}

// A fresh, empty data folder, removed at the end of the test.
class TempDir {
 public:
  TempDir() {
    path_ = std::filesystem::temp_directory_path() /
            ("starwake-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& Path() const { return path_; }
  std::string String() const { return path_.string(); }

 private:
  static inline int counter_ = 0;
  std::filesystem::path path_;
};

// A file of `text` in `dir` (scripts, settings files), its path as the command line takes it.
inline std::string Write(const TempDir& dir, const std::string& name, const std::string& text) {
  const auto path = dir.Path() / name;
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

// A file's bytes whole, and a file made of `bytes`.
inline std::string Slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void Spit(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// A replay's varint at `at`, which moves past it.
inline std::uint64_t Varint(const std::string& bytes, std::size_t& at) {
  std::uint64_t value = 0;
  for (int shift = 0;; shift += 7) {
    const auto b = static_cast<std::uint8_t>(bytes.at(at++));
    value |= static_cast<std::uint64_t>(b & 0x7f) << shift;
    if (!(b & 0x80)) return value;
  }
}

// The value of a field in the one-line report (numbers and strings alike, unquoted).
inline std::string Field(const std::string& json, const std::string& key) {
  const std::string needle = "\"" + key + "\":";
  const auto at = json.find(needle);
  if (at == std::string::npos) return {};
  auto begin = at + needle.size();
  if (json[begin] == '"') {
    const auto end = json.find('"', begin + 1);
    return json.substr(begin + 1, end - begin - 1);
  }
  const auto end = json.find_first_of(",}", begin);
  return json.substr(begin, end - begin);
}

}  // namespace sw::e2e

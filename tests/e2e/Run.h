#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace sw::e2e {

struct Result {
  int exitCode = -1;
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

// Runs a shell command, its stdout read back and its stderr sent to `errFile` and read after.
inline Result RunCommand(std::string command, const std::filesystem::path& errFile) {
  command.append(" 2>");
  command.append(Quote(errFile.string()));
  Result r;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buffer;
  std::size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    r.out.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(errFile);
  std::stringstream ss;
  ss << in.rdbuf();
  r.err = ss.str();
  return r;
}

// Runs the game binary with the arguments; stdout and stderr are kept apart. `environment`
// prefixes the command (for example "env -u DISPLAY").
inline Result RunGame(const std::vector<std::string>& args, const std::string& environment = {}) {
  const std::filesystem::path errFile =
      std::filesystem::temp_directory_path() / ("starwake-e2e-err-" + std::to_string(::getpid()));
  std::string command = environment.empty() ? std::string() : environment + " ";
  command.append(Quote(STARWAKE_BINARY));
  for (const std::string& a : args) {
    command.push_back(' ');
    command.append(Quote(a));
  }
  Result r = RunCommand(std::move(command), errFile);
  std::filesystem::remove(errFile);
  return r;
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

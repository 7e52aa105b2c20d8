#include "platform/DataDir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/OsError.h"

namespace sw {
namespace {

namespace fs = std::filesystem;

#ifndef __EMSCRIPTEN__
std::optional<fs::path> AbsoluteFromEnv(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  fs::path path(value);
  if (!path.is_absolute()) return std::nullopt;
  return path;
}
#endif

std::string Unusable(const fs::path& dir, std::string_view why) {
  std::string line = "settings: cannot use data folder '";
  line += dir.string();
  line += "': ";
  line += why;
  line += "; the game runs without saving";
  return line;
}

// mkdir per component rather than create_directories, so each folder we make is private
// from the moment it exists instead of being chmod-ed afterwards.
std::optional<std::string> CreateFolders(const fs::path& dir) {
  fs::path current;
  for (const fs::path& part : dir) {
    current /= part;
    if (part.empty() || part == current.root_path()) continue;
    if (::mkdir(current.c_str(), 0700) != 0 && errno != EEXIST)
      return OsError("cannot create", current, errno);
  }
  return std::nullopt;
}

std::optional<std::string> CheckWritable(const fs::path& dir) {
  // The pid keeps two copies starting at once from removing each other's probe.
  const fs::path probe = dir / (".write-probe-" + std::to_string(::getpid()));
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return OsError("cannot create", probe, errno);
  ::close(fd);  // nothing was written, so there is nothing a failing close could lose
  if (::unlink(probe.c_str()) != 0) return OsError("cannot remove", probe, errno);
  return std::nullopt;
}

}  // namespace

std::optional<fs::path> DefaultDataDir() {
#ifdef __EMSCRIPTEN__
  // The page keeps this folder in the browser's storage across visits.
  return fs::path("/data");
#else
  if (std::optional<fs::path> xdg = AbsoluteFromEnv("XDG_DATA_HOME")) return *xdg / "starwake";
  if (std::optional<fs::path> home = AbsoluteFromEnv("HOME"))
    return *home / ".local" / "share" / "starwake";
  return std::nullopt;
#endif
}

DataDirResult PrepareDataDir(const std::optional<fs::path>& requested) {
  std::optional<fs::path> dir = requested ? requested : DefaultDataDir();
  if (!dir)
    return {std::nullopt,
            "settings: no home folder to keep saves in (HOME is unset or relative); the game runs "
            "without "
            "saving"};
  if (dir->empty()) return {std::nullopt, Unusable(*dir, "the folder name is empty")};

  // Absolute so log lines say exactly where the saves are.
  std::error_code ec;
  if (fs::path absolute = fs::absolute(*dir, ec); !ec) {
    absolute = absolute.lexically_normal();
    if (!absolute.has_filename()) absolute = absolute.parent_path();
    dir = absolute;
  }

  if (std::optional<std::string> error = CreateFolders(*dir))
    return {std::nullopt, Unusable(*dir, *error)};
  struct stat info {};
  if (::stat(dir->c_str(), &info) != 0) return {std::nullopt, Unusable(*dir, std::strerror(errno))};
  if (!S_ISDIR(info.st_mode)) return {std::nullopt, Unusable(*dir, "not a directory")};
  if (std::optional<std::string> error = CheckWritable(*dir))
    return {dir,
            "settings: data folder '" + dir->string() + "' cannot be written (" + *error +
                "); saved progress is read but nothing is saved",
            false};
  return {dir, {}};
}

}  // namespace sw

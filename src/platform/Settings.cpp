#include "platform/Settings.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "platform/OsError.h"

namespace sw {
namespace {

namespace fs = std::filesystem;

static_assert(sizeof(int) == sizeof(std::int32_t), "settings values are stored as int32");

constexpr std::string_view kFileName = "settings.ini";
// Far above any real settings file; stops a stray huge file from being read into memory.
constexpr std::size_t kMaxFileBytes = 1 << 20;

class UniqueFd {
 public:
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&&) = delete;
  ~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  // Hands the descriptor to a caller that needs to see close() fail.
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

fs::path Sibling(const fs::path& file, std::string_view suffix) {
  fs::path sibling = file;
  sibling += suffix;
  return sibling;
}

// Blocks until no other copy of the game is writing this folder. The lock lives on a file
// that is never renamed, so every copy locks the same inode.
UniqueFd LockFolder(const fs::path& lockPath, std::string& error) {
  UniqueFd fd(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (!fd.Valid()) {
    error = OsError("open", lockPath, errno);
    return fd;
  }
  while (::flock(fd.Get(), LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    error = OsError("lock", lockPath, errno);
    return UniqueFd(-1);
  }
  return fd;
}

bool IsKeyChar(unsigned char c) {
  return c > ' ' && c != 0x7f && c != '=';
}

bool IsValidKey(std::string_view key) {
  if (key.empty()) return false;
  for (char c : key)
    if (!IsKeyChar(static_cast<unsigned char>(c))) return false;
  return true;
}

struct ParseResult {
  std::map<std::string, int, std::less<>> values;
  std::string error;  // empty when the whole file parsed
};

ParseResult Parse(std::string_view text) {
  ParseResult result;
  int lineNumber = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;

    // The offending text is left out of the message: it may be binary.
    auto fail = [&](std::string_view why) {
      result.values.clear();
      result.error = "line " + std::to_string(lineNumber) + ": " + std::string(why);
      return result;
    };
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return fail("no '='");
    const std::string_view key = line.substr(0, equals);
    const std::string_view value = line.substr(equals + 1);
    if (key.empty()) return fail("empty key");
    if (!IsValidKey(key)) return fail("key contains spaces or control characters");
    std::int32_t number = 0;
    const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (ec == std::errc::result_out_of_range) return fail("value out of range");
    if (ec != std::errc{} || ptr != value.data() + value.size())
      return fail("value is not a whole number");
    result.values.insert_or_assign(std::string(key), number);
  }
  return result;
}

struct ReadResult {
  bool missing = false;
  std::string text;
  std::string error;
};

ReadResult ReadWholeFile(const fs::path& file) {
  ReadResult result;
  // O_NONBLOCK so a FIFO in the file's place cannot hang startup.
  UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd.Valid()) {
    if (errno == ENOENT)
      result.missing = true;
    else
      result.error = std::strerror(errno);
    return result;
  }
  struct stat info {};
  if (::fstat(fd.Get(), &info) != 0) {
    result.error = std::strerror(errno);
    return result;
  }
  if (!S_ISREG(info.st_mode)) {
    result.error = "not a regular file";
    return result;
  }
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      result.error = std::strerror(errno);
      return result;
    }
    if (got == 0) return result;
    result.text.append(buffer, static_cast<std::size_t>(got));
    if (result.text.size() > kMaxFileBytes) {
      result.error = "larger than " + std::to_string(kMaxFileBytes) + " bytes";
      return result;
    }
  }
}

std::string Serialize(const std::map<std::string, int, std::less<>>& values) {
  std::string text;
  for (const auto& [key, value] : values) {
    char digits[16];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    (void)ec;  // cannot fail: an int32 needs at most 11 characters
    text += key;
    text += '=';
    text.append(digits, end);
    text += '\n';
  }
  return text;
}

int WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (written == 0) return EIO;  // no progress and no error: give up rather than spin
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

int FsyncRetrying(int fd) {
  while (::fsync(fd) != 0)
    if (errno != EINTR) return errno;
  return 0;
}

struct WriteResult {
  std::string error;      // empty on success
  bool replaced = false;  // the new file is in place even though a later step failed
};

// The rename is the only step that touches settings.ini, so until it happens the old file is
// whole; once it happens the new one is, and already on disk thanks to the fsync before it.
WriteResult WriteAtomically(const fs::path& dir, const fs::path& file, std::string_view text) {
  WriteResult result;
  const UniqueFd lock = LockFolder(Sibling(file, ".lock"), result.error);
  if (!lock.Valid()) return result;

  const fs::path temp = Sibling(file, ".tmp");
  UniqueFd out(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  if (!out.Valid()) {
    // Nothing was created, and whatever sits at that name is not ours to remove.
    result.error = OsError("open", temp, errno);
    return result;
  }
  auto fail = [&](std::string_view what, const fs::path& path, int error) {
    result.error = OsError(what, path, error);
    if (out.Valid()) ::close(out.Release());
    ::unlink(temp.c_str());  // still under the lock, so this is our own temp file
    return result;
  };
  if (const int error = WriteAll(out.Get(), text)) return fail("write", temp, error);
  if (const int error = FsyncRetrying(out.Get())) return fail("fsync", temp, error);
  // On Linux the descriptor is gone even when close reports EINTR, and the data is already
  // synced, so only other errors count.
  if (::close(out.Release()) != 0 && errno != EINTR) return fail("close", temp, errno);
  if (::rename(temp.c_str(), file.c_str()) != 0) return fail("rename", temp, errno);
  result.replaced = true;

  // Makes the rename itself survive a power cut.
  const UniqueFd folder(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.Valid()) {
    result.error = OsError("open", dir, errno);
    return result;
  }
  if (const int error = FsyncRetrying(folder.Get())) result.error = OsError("fsync", dir, error);
  return result;
}

}  // namespace

Settings::Settings(Log& log) : log_(log) {}

void Settings::Open(const std::optional<fs::path>& dir, std::string_view problem) {
  if (!dir) {
    dir_.reset();
    log_.Write(problem.empty() ? "settings: no data folder; the game runs without saving"
                               : problem);
    return;
  }
  dir_ = *dir;
  Load();
}

int Settings::GetInt(std::string_view key, int fallback) const {
  const auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

bool Settings::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void Settings::SetInt(std::string_view key, int value) {
  if (!IsValidKey(key)) {
    // Such a line would make the whole file unreadable on the next start.
    log_.Write("settings: ignoring invalid key '" + std::string(key) + "'");
    return;
  }
  const auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), value);
  } else {
    if (it->second == value && !diskStale_) return;
    it->second = value;
  }
  if (dir_) Save();
}

fs::path Settings::FilePath() const {
  return dir_ ? *dir_ / kFileName : fs::path{};
}

void Settings::Load() {
  values_.clear();
  diskStale_ = false;
  const fs::path file = FilePath();

  // Best effort: without the lock another copy could replace a damaged file with a good one
  // just before we move it aside. A folder where the lock cannot be made still gets read.
  std::string lockError;
  const UniqueFd lock = LockFolder(Sibling(file, ".lock"), lockError);

  ReadResult read = ReadWholeFile(file);
  if (read.missing) return;
  std::string why = read.error;
  if (why.empty()) {
    ParseResult parsed = Parse(read.text);
    if (parsed.error.empty()) {
      values_ = std::move(parsed.values);
      return;
    }
    why = parsed.error;
  }

  // Moved aside rather than overwritten by the next save, so a player can still recover it.
  const fs::path bad = Sibling(file, ".bad");
  std::string line = "settings: '" + file.string() + "' could not be read (" + why + "); ";
  if (::rename(file.c_str(), bad.c_str()) == 0)
    line += "moved to settings.ini.bad, starting from defaults";
  else
    line += "could not move it to settings.ini.bad (" + std::string(std::strerror(errno)) +
            "), starting from defaults";
  log_.Write(line);
}

void Settings::Save() {
  const fs::path file = FilePath();
  const WriteResult result = WriteAtomically(*dir_, file, Serialize(values_));
  // Even when only the folder sync failed, saving again later is the way to make sure.
  diskStale_ = !result.error.empty();
  if (!diskStale_) return;
  if (result.replaced)
    log_.Write("settings: saved '" + file.string() + "' but could not make it durable (" +
               result.error + ")");
  else
    log_.Write("settings: could not save '" + file.string() + "' (" + result.error +
               "); the previous file is kept, changes stay in memory");
}

}  // namespace sw

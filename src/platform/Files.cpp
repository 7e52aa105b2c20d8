#include "platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/DurableFile.h"

namespace sw {
namespace {

namespace fs = std::filesystem;

// Writing straight into whatever is there: a device, a pipe, or the file behind a link.
int WriteInPlace(const fs::path& file, std::string_view bytes) {
  // O_NONBLOCK so a FIFO with no reader fails at once instead of hanging the exit.
  UniqueFd out(
      ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666));
  if (!out.Valid()) return errno;
  const int flags = ::fcntl(out.Get(), F_GETFL);
  if (flags < 0 || ::fcntl(out.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return errno;
  if (const int error = WriteAll(out.Get(), bytes)) return error;
  struct stat info {};
  if (::fstat(out.Get(), &info) == 0 && S_ISREG(info.st_mode))
    if (const int error = FsyncRetrying(out.Get())) return error;
  return out.Close();
}

int Replace(const fs::path& file, std::string_view bytes) {
  // Without a lock two copies may save the same picture at once, so each has its own temp.
  const ReplaceResult replace = ReplaceDurably(
      file, bytes, {.tempSuffix = ".tmp-" + std::to_string(::getpid()), .mode = 0666});
  // A picture in place counts as written even if the folder could not be flushed after.
  return replace.replaced ? 0 : replace.error;
}

// A regular file opened for reading, or -1 with `error` set. O_NONBLOCK so a FIFO in the file's
// place cannot hang the open.
UniqueFd OpenRegular(const fs::path& file, std::string& error, bool* missing,
                     struct stat& info) {
  if (missing) *missing = false;
  UniqueFd in(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!in.Valid()) {
    if (missing) *missing = errno == ENOENT;
    error = std::strerror(errno);
    return in;
  }
  if (::fstat(in.Get(), &info) != 0) {
    error = std::strerror(errno);
    return UniqueFd(-1);
  }
  if (!S_ISREG(info.st_mode)) {
    error = "not a regular file";
    return UniqueFd(-1);
  }
  return in;
}

}  // namespace

std::optional<std::string> ReadSmallFile(const fs::path& file, std::size_t maxBytes,
                                         std::string& error, bool* missing) {
  struct stat info {};
  const UniqueFd in = OpenRegular(file, error, missing, info);
  if (!in.Valid()) return std::nullopt;
  const std::string tooLarge = "larger than " + std::to_string(maxBytes) + " bytes";
  if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
    error = tooLarge;
    return std::nullopt;
  }
  // The size is checked again while reading: a file that grows meanwhile must not be followed.
  std::string text;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(in.Get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      error = std::strerror(errno);
      return std::nullopt;
    }
    if (got == 0) return text;
    text.append(buffer, static_cast<std::size_t>(got));
    if (text.size() > maxBytes) {
      error = tooLarge;
      return std::nullopt;
    }
  }
}

std::optional<std::string> ReadFileHead(const fs::path& file, std::size_t maxBytes,
                                        std::string& error) {
  struct stat info {};
  const UniqueFd in = OpenRegular(file, error, nullptr, info);
  if (!in.Valid()) return std::nullopt;
  std::string head(maxBytes, '\0');
  std::size_t got = 0;
  while (got < maxBytes) {
    const ssize_t n = ::read(in.Get(), head.data() + got, maxBytes - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = std::strerror(errno);
      return std::nullopt;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  head.resize(got);
  return head;
}

bool WriteWholeFile(const fs::path& file, std::string_view bytes, std::string& error) {
  struct stat info {};
  int result = 0;
  if (::lstat(file.c_str(), &info) == 0)
    result = S_ISREG(info.st_mode) ? Replace(file, bytes) : WriteInPlace(file, bytes);
  else if (errno == ENOENT)
    result = Replace(file, bytes);
  else
    result = errno;
  if (result != 0) error = std::strerror(result);
  return result == 0;
}

}  // namespace sw

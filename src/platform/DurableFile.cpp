/*
 * Replaces a file by carrying new bytes through a temporary one: ReplaceDurably creates it,
 * writes, flushes, closes and renames, and stops at the first step that returns an errno. It
 * neither locks nor resolves links. Callers that share a temp name therefore need LockFile held
 * around the call, and a path that may be a link goes through FollowLinks first, since rename
 * would replace the link itself.
 */
#include "platform/DurableFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace sw {

namespace fs = std::filesystem;

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  // Without this check a move onto itself would close the descriptor and then keep its stale
  // number.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.Release();
  }
  return *this;
}

UniqueFd::~UniqueFd() {
  if (fd_ >= 0) ::close(fd_);
}

// Release runs before close, so the destructor cannot close the same number again after another
// open has reused it.
int UniqueFd::Close() {
  // On Linux the descriptor is gone even after EINTR, and nothing more could be done.
  if (::close(Release()) != 0 && errno != EINTR) return errno;
  return 0;
}

int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (written == 0) return EIO;  // no progress and no error: give up rather than spin
    // A write may take only part: 10 bytes with 4 written leaves 6 for the next pass.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

int FsyncRetrying(int fd) {
  while (::fsync(fd) != 0)
    if (errno != EINTR) return errno;
  return 0;
}

UniqueFd CreateFresh(const fs::path& path, mode_t mode, int& error) {
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
  error = fd.Valid() ? 0 : errno;
  return fd;
}

fs::path FollowLinks(const fs::path& file) {
  fs::path path = file;
  for (int hops = 0; hops < 16; ++hops) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(path, error))) return path;
    const fs::path target = fs::read_symlink(path, error);
    if (error) return path;
    // A relative target counts from the link's own folder: /a/b pointing to c/d gives /a/c/d.
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return path;
}

ReplaceResult ReplaceDurably(const fs::path& file, std::string_view bytes,
                             const ReplaceOptions& options) {
  ReplaceResult result;
  fs::path temp = file;
  temp += options.tempSuffix;
  auto fail = [&](std::string_view step, const fs::path& path, int error) {
    result.step = step;
    result.path = path;
    result.error = error;
    return result;
  };

  int created = 0;
  UniqueFd out = CreateFresh(temp, options.mode, created);
  // Only one retry: if the name is taken again after the unlink, the second EEXIST is reported as
  // a failed create.
  if (created == EEXIST && options.reclaimTemp) {
    // unlink removes a link itself, never its target.
    if (::unlink(temp.c_str()) != 0) return fail("remove", temp, errno);
    out = CreateFresh(temp, options.mode, created);
  }
  if (created != 0) return fail("create", temp, created);

  auto failWritten = [&](std::string_view step, const fs::path& path, int error) {
    // After a failed Close, out already holds -1 and only the unlink is left to do.
    if (out.Valid()) ::close(out.Release());
    ::unlink(temp.c_str());  // made fresh above, so this is our own file
    return fail(step, path, error);
  };
  if (const int error = WriteAll(out.Get(), bytes)) return failWritten("write", temp, error);
  // Flushed before the rename, or a power cut could leave the new name on incomplete content.
  if (const int error = FsyncRetrying(out.Get())) return failWritten("fsync", temp, error);
  if (const int error = out.Close()) return failWritten("close", temp, error);
  if (::rename(temp.c_str(), file.c_str()) != 0) return failWritten("rename", temp, errno);
  result.replaced = true;

  // Makes the rename itself survive a power cut.
  const fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  const UniqueFd folder(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // From here a failure is returned with replaced still true, as the new file is already in place.
  if (!folder.Valid()) return fail("open", dir, errno);
  if (const int error = FsyncRetrying(folder.Get())) return fail("fsync", dir, error);
  return result;
}

FileLock LockFile(const fs::path& path, bool create, std::chrono::milliseconds wait) {
  constexpr auto kPoll = std::chrono::milliseconds(2);
  FileLock lock;
  const int flags = create ? O_RDWR | O_CREAT | O_CLOEXEC : O_RDONLY | O_CLOEXEC;
  lock.fd = UniqueFd(::open(path.c_str(), flags, 0600));
  if (!lock.fd.Valid()) {
    lock.step = "open";
    lock.error = errno;
    return lock;
  }
  const auto giveUp = std::chrono::steady_clock::now() + wait;
  // flock has no timeout, so a non-blocking try is repeated until the deadline. The first try
  // comes before the deadline is checked, so a zero wait still takes a free lock.
  while (::flock(lock.fd.Get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) {
      lock.step = "lock";
      lock.error = errno;
      lock.fd = UniqueFd(-1);
      return lock;
    }
    if (std::chrono::steady_clock::now() >= giveUp) {
      lock.busy = true;
      lock.fd = UniqueFd(-1);
      return lock;
    }
    std::this_thread::sleep_for(kPoll);
  }
  return lock;
}

void StoreLastingCopy() {
#ifdef __EMSCRIPTEN__
  // The page's writer (www/app.js) keeps one write at a time and retries a failed one.
  EM_ASM({
    if (Module.app && Module.app.store)
      Module.app.store("save");
    else
      FS.syncfs(false, function(err) {
        if (err) console.warn("starwake: progress not stored", err);
      });
  });
#endif
}

}  // namespace sw

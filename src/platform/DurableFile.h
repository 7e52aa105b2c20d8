#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace sw {

// Writing a file so that a crash or a power cut leaves either the old content or the new one,
// whole: the settings store and the screenshots both save this way. The new bytes go to a fresh
// file beside the old one, are flushed, and are renamed over it; then the folder is flushed so
// the rename itself lasts.

// A descriptor closed when it goes out of scope, unless handed on.
class UniqueFd {
 public:
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  ~UniqueFd();
  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  // Hands the descriptor to a caller that needs to see close() fail.
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes now; 0 or the errno of a close that failed (a full disk on some file systems).
  int Close();

 private:
  int fd_;
};

// 0 once every byte is written, else the errno.
int WriteAll(int fd, std::string_view bytes);
// 0 once the data is on disk, else the errno.
int FsyncRetrying(int fd);

// Made fresh, never through whatever sits at the name: a link there could point anywhere.
// `error` is 0 or the errno (EEXIST when the name is taken).
UniqueFd CreateFresh(const std::filesystem::path& path, mode_t mode, int& error);

// Where a write to `file` lands: a link (a dotfiles set-up) is followed to its target, so the
// link stays. A loop of links is left to fail at the write.
std::filesystem::path FollowLinks(const std::filesystem::path& file);

struct ReplaceOptions {
  // Appended to the file's name for the fresh file the new content is written to.
  std::string tempSuffix = ".tmp";
  mode_t mode = 0600;
  // The caller holds a lock under which a file left at the temp name is no one's work in
  // progress: a save that was killed, or something put there by someone else. It is removed.
  bool reclaimTemp = false;
};

struct ReplaceResult {
  bool replaced = false;       // the new file is in place, even if flushing the folder then failed
  int error = 0;               // errno of the step that failed; 0 when every step succeeded
  std::string_view step;       // "create", "remove", "write", "fsync", "close", "rename", "open"
  std::filesystem::path path;  // what that step was working on
};

// Makes `bytes` the whole content of `file` (no links followed: see FollowLinks) by an atomic
// rename. Until the rename, `file` is untouched; once it happens the new content is whole and on
// disk. On a failure before the rename the temporary file is removed.
ReplaceResult ReplaceDurably(const std::filesystem::path& file, std::string_view bytes,
                             const ReplaceOptions& options);

// An exclusive lock (flock) for the writers of one folder. It lives on a file that is never
// renamed, so every process locks the same inode.
struct FileLock {
  UniqueFd fd{-1};        // valid while the lock is held
  bool busy = false;      // another process held it for the whole wait
  std::string_view step;  // "open" or "lock", when that failed with `error`
  int error = 0;
};
// Waits up to `wait` for another holder to let go. Without `create` the lock file is only
// opened for reading, so a folder that cannot be written can still be read under the lock.
FileLock LockFile(const std::filesystem::path& path, bool create, std::chrono::milliseconds wait);

// In the web build the data folder lives in memory: this copies it out to the page's lasting
// storage, in the background. Nothing elsewhere.
void StoreLastingCopy();

}  // namespace sw

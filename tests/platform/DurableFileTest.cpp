/*
 * Exercises replacing a file through a temporary one, following symbolic links and locking a file,
 * each against real files in a folder of the test's own. Failures are checked by the step, error
 * number and path they report, and the folder is listed afterwards to show that no temporary file
 * stays behind.
 */
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/DurableFile.h"
#include "support/TempFolder.h"

namespace sw {
namespace {

namespace fs = std::filesystem;
using test::ReadText;
using namespace std::chrono_literals;

class DurableFileTest : public test::TempFolderTest {};

// A writer without a lock must never take a file at its temp name for an abandoned one: it may
// be another copy's save in progress.
TEST_F(DurableFileTest, AFileAtTheTempNameIsRemovedOnlyUnderALock) {
  // Both rounds start from the same two files; only the permission to reclaim the temporary one
  // differs.
  for (const bool locked : {false, true}) {
    SCOPED_TRACE(locked ? "locked" : "unlocked");
    std::ofstream(dir_ / "file") << "old";
    std::ofstream(dir_ / "file.tmp") << "someone's work";
    const ReplaceResult r =
        ReplaceDurably(dir_ / "file", "new", {.tempSuffix = ".tmp", .reclaimTemp = locked});
    EXPECT_EQ(r.replaced, locked);
    EXPECT_EQ(ReadText(dir_ / "file"), locked ? "new" : "old");
    if (locked) {
      EXPECT_EQ(r.error, 0) << r.step;
      EXPECT_EQ(Names(), std::vector<std::string>{"file"});
    } else {
      // Creation must fail on an existing file, so the stranger's bytes and the old content both
      // survive.
      EXPECT_EQ(r.error, EEXIST);
      EXPECT_EQ(r.step, "create");
      EXPECT_EQ(r.path, dir_ / "file.tmp");
      EXPECT_EQ(ReadText(dir_ / "file.tmp"), "someone's work");
    }
    // The unlocked round leaves this file in place; the locked one has already used it up.
    fs::remove(dir_ / "file.tmp");
  }
}

TEST_F(DurableFileTest, AFailedRenameSaysSoAndLeavesNoTempFile) {
  fs::create_directory(dir_ / "taken");
  // The target is a folder with something in it, so the new bytes can be written but the file
  // cannot be renamed over it.
  std::ofstream(dir_ / "taken" / "inside") << "x";
  const ReplaceResult r = ReplaceDurably(dir_ / "taken", "bytes", {.tempSuffix = ".part"});
  EXPECT_FALSE(r.replaced);
  EXPECT_EQ(r.step, "rename");
  EXPECT_EQ(r.error, EISDIR);
  EXPECT_EQ(r.path, dir_ / "taken.part");
  EXPECT_EQ(Names(), std::vector<std::string>{"taken"});
}

// From "start" the path goes to dotfiles/middle and on to dotfiles/end, which need not exist. For
// a loop either member is accepted; what counts is that the call returns.
TEST_F(DurableFileTest, LinksAreFollowedToTheirLastTargetAndALoopEnds) {
  fs::create_directory(dir_ / "dotfiles");
  fs::create_symlink(fs::path("dotfiles") / "middle", dir_ / "start");
  fs::create_symlink("end", dir_ / "dotfiles" / "middle");  // relative to its own folder
  fs::create_symlink(dir_ / "plain", dir_ / "absolute");
  fs::create_symlink("loop-b", dir_ / "loop-a");
  fs::create_symlink("loop-a", dir_ / "loop-b");
  struct Case {
    const char* name;
    fs::path expected;
  };
  const Case cases[] = {
      {"start", dir_ / "dotfiles" / "end"},
      {"absolute", dir_ / "plain"},
      {"plain", dir_ / "plain"},  // not a link, not there yet: itself
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FollowLinks(dir_ / c.name), c.expected);
  }
  const fs::path looped = FollowLinks(dir_ / "loop-a");
  EXPECT_TRUE(looped == dir_ / "loop-a" || looped == dir_ / "loop-b") << looped;
}

TEST_F(DurableFileTest, ALockIsExclusiveUntilItsHolderLetsGo) {
  const fs::path path = dir_ / "folder.lock";
  const FileLock missing = LockFile(path, false, 0ms);
  EXPECT_FALSE(missing.fd.Valid());
  EXPECT_EQ(missing.step, "open");
  EXPECT_EQ(missing.error, ENOENT);

  FileLock first = LockFile(path, true, 0ms);
  ASSERT_TRUE(first.fd.Valid()) << first.step << ": " << std::strerror(first.error);
  // The lock excludes a second open even within one process. A lock still held after the wait is
  // reported as busy with error 0, apart from real failures.
  const FileLock second = LockFile(path, false, 5ms);
  EXPECT_FALSE(second.fd.Valid());
  EXPECT_TRUE(second.busy);
  EXPECT_EQ(second.error, 0);

  // Replacing the descriptor closes the old one, and that releases the lock.
  first.fd = UniqueFd(-1);
  const FileLock third = LockFile(path, false, 0ms);
  EXPECT_TRUE(third.fd.Valid());
  EXPECT_FALSE(third.busy);
}

}  // namespace
}  // namespace sw

/*
 * Checks reading a whole file under a size cap and writing one whole, on regular files, links,
 * pipes, folders and a full device. Each failure must give its reason as text, and the folder
 * listings show that no temporary or half-made file remains.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "support/TempFolder.h"

namespace sw {
namespace {

namespace fs = std::filesystem;
using test::ReadText;

class FilesTest : public test::TempFolderTest {};

TEST_F(FilesTest, ReadingTakesRegularFilesUpToTheCapAndNothingElse) {
  std::ofstream(dir_ / "eight", std::ios::binary) << "12345678";
  std::ofstream(dir_ / "nine", std::ios::binary) << "123456789";
  // Without a reader, a blocking open of this would never return.
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0) << std::strerror(errno);
  struct Case {
    const char* name;
    std::optional<std::string> text;
    std::string error;
  };
  // The cap is inclusive: eight bytes pass with a cap of 8, nine are refused. The folder itself,
  // as ".", is refused like the pipe.
  const Case cases[] = {
      {"eight", "12345678", ""},
      {"nine", std::nullopt, "larger than 8 bytes"},
      {"fifo", std::nullopt, "not a regular file"},
      {".", std::nullopt, "not a regular file"},
      {"missing", std::nullopt, std::strerror(ENOENT)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh for each case, so the empty text expected after a success cannot be left over from an
    // earlier one.
    std::string error;
    EXPECT_EQ(ReadSmallFile(dir_ / c.name, 8, error), c.text);
    EXPECT_EQ(error, c.error);
  }
}

// The new bytes must land in the target while the link stays a link; replacing the link itself
// would leave the target with its old text.
TEST_F(FilesTest, AWriteThroughALinkKeepsTheLinkAndLeavesNoTemporaryFile) {
  std::ofstream(dir_ / "target") << "old";
  fs::create_symlink("target", dir_ / "link");
  std::string error;
  ASSERT_TRUE(WriteWholeFile(dir_ / "link", "new picture", error)) << error;
  EXPECT_TRUE(fs::is_symlink(dir_ / "link"));
  EXPECT_EQ(ReadText(dir_ / "target"), "new picture");
  ASSERT_TRUE(WriteWholeFile(dir_ / "target", "newer", error)) << error;
  EXPECT_EQ(ReadText(dir_ / "link"), "newer");
  EXPECT_EQ(Names(), (std::vector<std::string>{"link", "target"}));
}

TEST_F(FilesTest, AFailedWriteSaysWhyAndLeavesNothingBehind) {
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0) << std::strerror(errno);
  struct Case {
    fs::path file;
    std::string error;
  };
  // The full device opens normally and fails only when written to; the others cannot be written at
  // all.
  const Case cases[] = {
      {"/dev/full", std::strerror(ENOSPC)},
      {dir_ / "fifo", std::strerror(ENXIO)},  // no reader: refused, not waited on
      {dir_ / "no-folder" / "file", std::strerror(ENOENT)},
      {dir_, std::strerror(EISDIR)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.string());
    std::string error;
    EXPECT_FALSE(WriteWholeFile(c.file, "bytes", error));
    EXPECT_EQ(error, c.error);
  }
  // The pipe made above is all that is left, so the missing folder was not created either.
  EXPECT_EQ(Names(), std::vector<std::string>{"fifo"});
}

}  // namespace
}  // namespace sw

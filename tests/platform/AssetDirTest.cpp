/*
 * Checks which folder is chosen for the game's data and what is said when none is found. The
 * fixture gives each test a temporary folder and puts the environment variable back afterwards, so
 * the tests may change it freely. The search test spoils a good folder and searches again; the
 * message test formats a result made by hand.
 */
#include "platform/AssetDir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace sw {
namespace {

namespace fs = std::filesystem;

class AssetDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copied at once, because a later setenv may invalidate the pointer. An empty optional means
    // the variable was unset, which differs from set but empty.
    if (const char* v = std::getenv("STARWAKE_ASSETS")) saved_ = v;
    std::string pattern = (fs::temp_directory_path() / "starwake-assets-XXXXXX").string();
    // mkdtemp writes the real name over the X's in place, so the pattern must be a writable
    // string.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    if (saved_)
      ::setenv("STARWAKE_ASSETS", saved_->c_str(), 1);
    else
      ::unsetenv("STARWAKE_ASSETS");
    fs::remove_all(dir_);
  }
  std::optional<std::string> saved_;
  fs::path dir_;
};

TEST_F(AssetDirTest, TheVariableComesFirstAndAnUnusableOneIsPassedOver) {
  fs::create_directory(dir_ / "levels");
  std::ofstream(dir_ / "ship1.svg") << "<svg/>";
  ::setenv("STARWAKE_ASSETS", dir_.c_str(), 1);
  AssetSearch found = SearchAssetDir();
  EXPECT_EQ(found.dir, dir_);

  // A folder without the game's data: the installed folder and the source tree are tried next.
  fs::remove(dir_ / "ship1.svg");
  found = SearchAssetDir();
  ASSERT_GE(found.searched.size(), 3u);
  EXPECT_EQ(found.searched[0], dir_);
  EXPECT_EQ(found.searched[1].filename(), "starwake") << found.searched[1];
  ASSERT_TRUE(found.dir) << "the source tree of this build holds the data";
  EXPECT_NE(*found.dir, dir_);
  EXPECT_TRUE(fs::exists(*found.dir / "levels" / "level01.json"));
}

TEST_F(AssetDirTest, NothingFoundNamesEveryPlaceSearched) {
  AssetSearch none;
  none.searched = {"/a/assets", "/usr/share/starwake"};
  const std::string line = MissingAssetsMessage(none);
  EXPECT_NE(line.find("'/a/assets'"), std::string::npos) << line;
  EXPECT_NE(line.find("'/usr/share/starwake'"), std::string::npos) << line;
  EXPECT_NE(line.find("STARWAKE_ASSETS"), std::string::npos) << line;
}

}  // namespace
}  // namespace sw

// Store pictures from a headless run: a key press saves the screen into the data folder.
#include <gtest/gtest.h>

#include <cstdint>

#include "e2e/Run.h"

namespace sw::e2e {
namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A big-endian 32-bit number, as PNG stores sizes.
std::uint32_t At(const std::string& bytes, std::size_t offset) {
  // Shifting byte by byte gives the same number whatever the host's byte order, and the unsigned
  // cast keeps a byte of 0x80 or more from spreading its sign over the higher bits. The bytes 00
  // 00 04 38 give 0x438, which is 1080.
  std::uint32_t n = 0;
  for (std::size_t i = 0; i < 4; ++i) n = n << 8 | static_cast<unsigned char>(bytes[offset + i]);
  return n;
}

class StoreShots : public ::testing::Test {
 protected:
  Result Play(bool storeShots) {
    const fs::path script = scripts.Path() / "keys.txt";
    // The stream is a temporary, so the script is written out and closed before the game starts.
    // The key comes at 4.0, ahead of the run's end at 5.
    std::ofstream(script) << "4.0 key A\n";
    std::vector<std::string> args{"--headless", "--script",    script.string(),
                                  "--data-dir", data.String(), "--size",
                                  "1080x1920",  "--seconds",   "5"};
    if (storeShots) args.push_back("--store-shots");
    return RunGame(args);
  }

  // The script has a folder of its own, so the data folder starts out empty. `shot` must stay
  // below `data`, whose path its initialiser reads.
  TempDir data, scripts;
  fs::path shot = data.Path() / "1_Phone.png";
};

TEST_F(StoreShots, KeyASavesPictureOneAtTheScreensSize) {
  const Result r = Play(true);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_TRUE(fs::exists(shot)) << r.err;
  const std::string png = Bytes(shot);
  // The checks below read up to byte 24: signature 0 to 7, chunk type 12 to 15, width 16 to 19,
  // height 20 to 23.
  ASSERT_GE(png.size(), 24u);
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(At(png, 16), 1080u);
  EXPECT_EQ(At(png, 20), 1920u);
}

TEST_F(StoreShots, WithoutTheOptionTheKeySavesNothing) {
  const Result r = Play(false);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  for (const fs::directory_entry& e : fs::directory_iterator(data.Path()))
    EXPECT_NE(e.path().extension(), ".png") << e.path();
}

TEST_F(StoreShots, APictureThatCannotBeWrittenIsLoggedAndTheGameGoesOn) {
  fs::create_directory(shot);  // a folder where the picture should go
  const Result r = Play(true);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("screenshot '" + shot.string() + "' not saved: "), std::string::npos)
      << r.err;
}

}  // namespace
}  // namespace sw::e2e

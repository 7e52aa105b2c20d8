/*
 * Feeds key presses to a ScreenCaptureTall object and compares the screenshot paths requested from
 * the world with the expected ones. Shots sets the screen size, builds the object with a data
 * folder and steps one frame, and Press then runs one more frame with the given keys and takes
 * whatever requests it left. The expected name depends on the key and, for the numbered pictures,
 * on the screen's height divided by its width. The later cases cover several keys at once, a
 * changed screen size and a run with no data folder.
 */
#include <gtest/gtest.h>

#include "display/ScreenCaptureTall.h"
#include "platform/GameObject.h"
#include "support/Harness.h"

namespace sw::test {
namespace {

using Files = std::vector<std::filesystem::path>;
const std::string kDir = "/data/starwake";

// A harness with the tool on a screen of this size, started and with nothing asked yet.
struct Shots {
  explicit Shots(Vec2 screen, std::optional<std::filesystem::path> dir = kDir) {
    h.world.SetScreenSize(screen);
    h.Build([&](World& w) {
      w.Create("Store shots")->Add<ScreenCaptureTall>(std::move(dir));
      return ObjectRef();
    });
    h.Step();
  }
  // The keys are set before the step that reads them, and the requests are taken straight after
  // it, so each result belongs to that press alone.
  Files Press(KeyList keys) {
    h.input.keys = std::move(keys);
    h.Step();
    return h.world.TakeScreenshotRequests();
  }
  Harness h;
};

// The names carry their own leading slash, since kDir ends without one.
Files InDir(const std::vector<std::string>& names) {
  Files files;
  for (const std::string& name : names) files.emplace_back(kDir + name);
  return files;
}

TEST(ScreenCaptureTall, EachKeySavesUnderTheNameForTheScreenShape) {
  // 1000x1550 sits exactly on the phone boundary only if the division gives the constant.
  ASSERT_EQ(1550.0f / 1000.0f, 1.55f);
  struct Case {
    Vec2 screen;
    Key key;
    std::string name;
  };
  const Case cases[] = {
      {{1080, 2400}, Key::A, "/1_PhoneX.png"},     {{1080, 1920}, Key::B, "/2_Phone.png"},
      {{1536, 2048}, Key::C, "/3_Tablet.png"},     {{1000, 2000}, Key::D, "/4_PhoneX.png"},
      {{1000, 1999}, Key::E, "/5_Phone.png"},      {{1000, 1550}, Key::F, "/6_Phone.png"},
      {{1000, 1549}, Key::G, "/7_Tablet.png"},     {{1920, 1080}, Key::H, "/8_Tablet.png"},
      {{1080, 2400}, Key::I, "/Icon1024.png"},     {{1920, 1080}, Key::I, "/Icon1024.png"},
      {{1080, 1920}, Key::J, "/FratureImage.png"}, {{1536, 2048}, Key::J, "/FratureImage.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(KeyName(c.key)) + " on " + std::to_string(c.screen.x) + "x" +
                 std::to_string(c.screen.y));
    Shots shots(c.screen);
    EXPECT_EQ(shots.Press({c.key}), InDir({c.name}));
  }
}

TEST(ScreenCaptureTall, SeveralKeysInOneFrameSaveInTheToolsOrderAndOtherKeysNothing) {
  Shots shots({1080, 2400});
  EXPECT_EQ(shots.Press({Key::H, Key::Escape, Key::A, Key::J, Key::Other, Key::C, Key::I}),
            InDir({"/Icon1024.png", "/FratureImage.png", "/1_PhoneX.png", "/3_PhoneX.png",
                   "/8_PhoneX.png"}));
  EXPECT_EQ(shots.Press({Key::Down, Key::P, Key::Escape, Key::Other, Key::PadA, Key::S}), Files{});
}

TEST(ScreenCaptureTall, StartsQuietlyAHeldKeySavesOnceAndEachPressReadsTheScreenAgain) {
  Shots shots({1080, 2400});
  EXPECT_EQ(shots.h.world.TakeScreenshotRequests(), Files{});
  EXPECT_TRUE(shots.h.log.Lines().empty());

  // The backend reports a key in the frame it goes down only.
  EXPECT_EQ(shots.Press({Key::A}), InDir({"/1_PhoneX.png"}));
  shots.h.Step(30);
  EXPECT_EQ(shots.h.world.TakeScreenshotRequests(), Files{});

  shots.h.world.SetScreenSize({1536, 2048});
  EXPECT_EQ(shots.Press({Key::A}), InDir({"/1_Tablet.png"}));
}

TEST(ScreenCaptureTall, WithoutADataFolderSaysSoOnceAndSavesNothing) {
  Shots shots({1080, 2400}, std::nullopt);
  EXPECT_TRUE(shots.h.log.Lines().empty());
  EXPECT_EQ(shots.Press({Key::A, Key::I}), Files{});
  EXPECT_EQ(shots.Press({Key::B}), Files{});
  // Three keys over two frames had nowhere to save, yet there is one line.
  ASSERT_EQ(shots.h.log.Lines().size(), 1u);
  EXPECT_NE(shots.h.log.Lines()[0].find("no data folder"), std::string::npos);
}

}  // namespace
}  // namespace sw::test

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Sprite.h"
#include "platform/sdl/SdlBackend.h"
#include "support/Harness.h"

namespace sw::test {
namespace {

namespace fs = std::filesystem;

// A real window backend on SDL's dummy video driver, showing a ship on a 360x640 screen.
class SdlScreenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    backend = std::make_unique<sdl::SdlBackend>(h.world, h.log, std::make_pair(360, 640), error);
    ASSERT_TRUE(error.empty()) << error;
    h.Build([](World& w) {
      w.Create("Camera")->Add<Camera>().orthographicSize = 10;
      w.Create("Ship")->Add<SpriteRenderer>("ship1", Vec2{3, 3});
      return ObjectRef();
    });
    h.Step();
    dir = fs::temp_directory_path() / ("starwake-window-shots-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    backend.reset();
    fs::remove_all(dir);
  }

  static void Window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    SDL_PushEvent(&e);
  }
  void Gather() {
    InputFrame frame;
    backend->Gather(frame);
  }

  Harness h;
  std::unique_ptr<sdl::SdlBackend> backend;
  fs::path dir;
};

// Pixels that differ from the top-left one: a blank picture has none.
int Varied(SDL_Surface* s) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  const Uint32 first = static_cast<const Uint32*>(rgba->pixels)[0];
  int n = 0;
  for (int y = 0; y < rgba->h; ++y) {
    const auto* row =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch);
    for (int x = 0; x < rgba->w; ++x) n += row[x] != first;
  }
  SDL_FreeSurface(rgba);
  return n;
}

TEST_F(SdlScreenshot, PresentSavesTheDrawnFrameForEachRequestAndLogsTheOnesThatFail) {
  const fs::path good = dir / "shot.png", blocked = dir / "taken";
  fs::create_directory(blocked);  // a folder where the file should go
  h.world.RequestScreenshot(blocked);
  h.world.RequestScreenshot(good);
  backend->Present(h.world);

  SDL_Surface* picture = IMG_Load(good.c_str());
  ASSERT_NE(picture, nullptr) << IMG_GetError();
  EXPECT_EQ(picture->w, 360);
  EXPECT_EQ(picture->h, 640);
  EXPECT_GT(Varied(picture), 1000) << "the ship is in the picture";
  SDL_FreeSurface(picture);
  EXPECT_TRUE(h.log.Contains("screenshot '" + blocked.string() + "' not saved: "));
  EXPECT_TRUE(h.world.TakeScreenshotRequests().empty());
}

// What a picture holds apart from its top-left pixel: how many pixels are not opaque, and the
// middle of the others across.
struct Spread {
  int seeThrough = 0;
  double middle = 0;
};

Spread SpreadOf(SDL_Surface* s) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  const Uint32 first = static_cast<const Uint32*>(rgba->pixels)[0];
  Spread spread;
  double across = 0;
  int varied = 0;
  for (int y = 0; y < rgba->h; ++y) {
    const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x) {
      Uint32 pixel = 0;
      std::memcpy(&pixel, row + 4 * x, 4);
      spread.seeThrough += row[4 * x + 3] != 255;
      if (pixel != first) {
        across += x;
        ++varied;
      }
    }
  }
  SDL_FreeSurface(rgba);
  spread.middle = varied ? across / varied : -1;
  return spread;
}

// A replay's screen, pinned to another shape than the window's, shows between bars; the picture
// saved is the window's, bars and all, as a screenshot of it would be.
TEST_F(SdlScreenshot, APinnedScreenIsSavedAsTheWindowShowsIt) {
  backend->PinScreen(std::make_pair(540, 1200));  // narrower than 360x640: bars left and right
  h.Step();
  for (const bool asked : {true, false}) {
    const fs::path file = dir / (asked ? "asked.png" : "captured.png");
    std::string error;
    if (asked) {
      h.world.RequestScreenshot(file);
      backend->Present(h.world);
    } else {
      ASSERT_TRUE(backend->CaptureFrame(h.world, file, error)) << error;
    }
    SDL_Surface* picture = IMG_Load(file.c_str());
    ASSERT_NE(picture, nullptr) << IMG_GetError();
    EXPECT_EQ(picture->w, 360);
    EXPECT_EQ(picture->h, 640);
    const Spread spread = SpreadOf(picture);
    SDL_FreeSurface(picture);
    EXPECT_EQ(spread.seeThrough, 0) << file.filename() << ": nothing of the window left out";
    EXPECT_NEAR(spread.middle, 180, 3) << file.filename() << ": the picture in the middle";
  }
}

TEST_F(SdlScreenshot, AMinimisedWindowKeepsTheRequestForTheNextFrameItDraws) {
  const fs::path file = dir / "later.png";
  Window(SDL_WINDOWEVENT_MINIMIZED);
  Gather();
  h.world.RequestScreenshot(file);
  backend->Present(h.world);
  EXPECT_FALSE(fs::exists(file));

  Window(SDL_WINDOWEVENT_RESTORED);
  Gather();
  backend->Present(h.world);
  EXPECT_TRUE(fs::exists(file));
}

}  // namespace
}  // namespace sw::test

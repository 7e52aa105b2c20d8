/*
 * Renders a small world to an image through sdl::CaptureFrame, loads the image back and judges it
 * by counting pixels. Capture builds the scene, steps it once and returns the loaded picture; each
 * test then compares captures that differ in one input, so no stored reference image is needed.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Sprite.h"
#include "platform/Ui.h"
#include "platform/sdl/SdlBackend.h"
#include "support/Harness.h"

namespace sw::test {
namespace {

// Owns its surface. Both counters read pixels as Uint32, so they need the 32-bit format that
// Capture converts to.
struct Picture {
  SDL_Surface* surface = nullptr;
  ~Picture() {
    if (surface) SDL_FreeSurface(surface);
  }
  // Pixels in the box (screen pixels) brighter than `level` in every channel.
  int Bright(SDL_Rect box, int level) const {
    int n = 0;
    for (int y = box.y; y < box.y + box.h; ++y)
      for (int x = box.x; x < box.x + box.w; ++x) {
        Uint8 r, g, b, a;
        // The pitch is in bytes and may exceed the width times four, so the row is found on a byte
        // pointer before the cast.
        const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
        SDL_GetRGBA(reinterpret_cast<const Uint32*>(row)[x], surface->format, &r, &g, &b, &a);
        n += r > level && g > level && b > level;
      }
    return n;
  }
  // Pixels that differ from the top-left one.
  int Varied() const {
    const Uint32 first = static_cast<const Uint32*>(surface->pixels)[0];
    int n = 0;
    for (int y = 0; y < surface->h; ++y) {
      const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                        y * surface->pitch);
      for (int x = 0; x < surface->w; ++x) n += row[x] != first;
    }
    return n;
  }
};

// A frame with a ship in the middle and a score text at the top left of a 360x640 screen.
Picture Capture(const std::string& score, bool withShip, float tintAlpha = 1) {
  Harness h;
  h.world.SetScreenSize({360, 640});
  h.Build([&](World& w) {
    w.Create("Camera")->Add<Camera>().orthographicSize = 10;
    if (withShip) w.Create("Ship")->Add<SpriteRenderer>("ship1", Vec2{3, 3}).color.a = tintAlpha;
    w.Create("Score")->Add<Text>(
        score, UiRect{.anchor = {0, 0}, .offset = {20, 20}, .size = {600, 80}}, 60);
    return ObjectRef();
  });
  h.Step();
  const auto file = std::filesystem::temp_directory_path() /
                    ("starwake-capture-" + std::to_string(::getpid()) + ".png");
  std::string error;
  // EXPECT rather than ASSERT, because ASSERT returns without a value and this function returns a
  // Picture.
  EXPECT_TRUE(sdl::CaptureFrame(h.world, file, h.log, error)) << error;
  Picture p;
  p.surface = IMG_Load(file.c_str());
  if (p.surface) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(p.surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(p.surface);
    p.surface = rgba;
  }
  // Captures in one process share this file name, so each removes its file before the next one
  // writes.
  std::filesystem::remove(file);
  return p;
}

TEST(CaptureFrame, DrawsTheWorldAndTheHudTextWithoutADisplay) {
  const Picture full = Capture("SCORE : 120", true);
  ASSERT_NE(full.surface, nullptr);
  EXPECT_EQ(full.surface->w, 360);
  EXPECT_EQ(full.surface->h, 640);

  const SDL_Rect textBox{6, 6, 200, 30};
  const Picture blankText = Capture("", true);
  EXPECT_GT(full.Bright(textBox, 200), 100) << "white score text in its corner";
  // The same box without text holds no bright pixel, so the count above comes from the letters
  // alone.
  EXPECT_EQ(blankText.Bright(textBox, 200), 0);

  const Picture noShip = Capture("SCORE : 120", false);
  EXPECT_GT(full.Varied(), noShip.Varied() + 1000) << "the ship is drawn in the middle";
}

TEST(CaptureFrame, TheHitFlashDrawsTheSpriteAsAWhiteGlow) {
  const Picture plain = Capture("", true, 1);
  const Picture flash = Capture("", true, 10);
  ASSERT_NE(plain.surface, nullptr);
  ASSERT_NE(flash.surface, nullptr);
  // Centred on the 360x640 screen: 130 + 50 = 180 and 270 + 50 = 320.
  const SDL_Rect ship{130, 270, 100, 100};
  // The margin of 300 is 3% of the box's 10,000 pixels.
  EXPECT_GT(flash.Bright(ship, 230), plain.Bright(ship, 230) + 300);
}

}  // namespace
}  // namespace sw::test

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include "app/Game.h"
#include "app/Pilot.h"
#include "content/PlayScene.h"
#include "content/Scenes.h"
#include "flow/Vocabulary.h"
#include "platform/AssetDir.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Sprite.h"
#include "platform/Ui.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/sdl/Assets.h"
#include "platform/sdl/Composer.h"
#include "platform/sdl/Pixels.h"
#include "platform/sdl/SceneRenderer.h"
#include "support/Harness.h"
#include "support/SdlLibraries.h"

namespace sw::test {
namespace {

using sdl::SurfacePtr;

using Libraries = SdlLibraries;

// A surface the software renderer draws into, in the pixel format of an X11 window's
// framebuffer unless told otherwise.
struct Canvas {
  SurfacePtr surface;
  SDL_Renderer* renderer = nullptr;
  Canvas(int w, int h, Uint32 format = SDL_PIXELFORMAT_RGB888)
      : surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format)) {
    if (surface) renderer = SDL_CreateSoftwareRenderer(surface.get());
  }
  ~Canvas() {
    if (renderer) SDL_DestroyRenderer(renderer);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
};

Uint32 PixelAt(const SDL_Surface* s, int x, int y) {
  return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x];
}

// How two pictures of one format differ: in how many pixels, and by how much at most in any
// channel the format has.
struct Difference {
  int pixels = 0;
  int most = 0;
};
// By how much two pixels of format `f` differ at most in any channel it has.
int Apart(Uint32 p, Uint32 q, const SDL_PixelFormat* f) {
  int most = 0;
  for (Uint32 m : {f->Rmask, f->Gmask, f->Bmask, f->Amask}) {
    if (m == 0) continue;
    const int shift = __builtin_ctz(m);
    most = std::max(
        most, std::abs(static_cast<int>((p & m) >> shift) - static_cast<int>((q & m) >> shift)));
  }
  return most;
}

Difference Compare(const SDL_Surface* a, const SDL_Surface* b) {
  Difference d;
  for (int y = 0; y < a->h; ++y)
    for (int x = 0; x < a->w; ++x) {
      const int most = Apart(PixelAt(a, x, y), PixelAt(b, x, y), a->format);
      if (most > 0) ++d.pixels;
      d.most = std::max(d.most, most);
    }
  return d;
}

// Random pixels with every alpha, so that a wrong pick shows.
SurfacePtr Noise(int w, int h, Uint32 format, unsigned seed) {
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format));
  std::mt19937 random(seed);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] = random();
  return s;
}

using StretchedPartTest = Libraries;

// A part cut from a stretch must be the pixels SDL's own scaling puts there, for the straight
// stretch (same formats) and the one that converts on the way (another format).
TEST_F(StretchedPartTest, PicksThePixelsSdlsScalingPutsThere) {
  struct Case {
    const char* what;
    SDL_Rect from;
    int w, h;
    SDL_Rect part;
  };
  const Case cases[] = {
      {"a nine-slice middle stretched wide, its middle cut",
       {16, 16, 16, 16},
       3970,
       185,
       {1730, 0, 540, 185}},
      {"a sprite shrunk a little, its top cut", {0, 0, 36, 36}, 33, 34, {0, 7, 33, 27}},
      {"a sprite grown, its left and bottom cut", {0, 0, 36, 36}, 47, 41, {13, 0, 34, 30}},
      {"a layer grown by one row", {0, 0, 90, 160}, 90, 161, {0, 0, 90, 161}},
      {"a layer grown to cover, cropped both sides", {0, 0, 90, 160}, 123, 219, {17, 0, 89, 219}},
      {"one pixel of a shrunk picture", {3, 5, 40, 30}, 7, 9, {6, 8, 1, 1}},
  };
  const SurfacePtr source = Noise(96, 180, SDL_PIXELFORMAT_ARGB8888, 7);
  for (const Uint32 target : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " into " + SDL_GetPixelFormatName(target));
      const SurfacePtr whole(SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, target));
      SDL_SetSurfaceBlendMode(source.get(), SDL_BLENDMODE_NONE);
      SDL_Rect from = c.from, to{0, 0, c.w, c.h};
      ASSERT_EQ(SDL_BlitScaled(source.get(), &from, whole.get(), &to), 0) << SDL_GetError();
      const SurfacePtr part = sdl::StretchedPart(source.get(), c.from, c.w, c.h, c.part);
      ASSERT_NE(part, nullptr);
      const SurfacePtr converted(SDL_ConvertSurfaceFormat(part.get(), target, 0));
      const SurfacePtr cut(SDL_CreateRGBSurfaceWithFormat(0, c.part.w, c.part.h, 32, target));
      SDL_Rect region = c.part;
      SDL_SetSurfaceBlendMode(whole.get(), SDL_BLENDMODE_NONE);
      SDL_BlitSurface(whole.get(), &region, cut.get(), nullptr);
      EXPECT_EQ(Compare(converted.get(), cut.get()).pixels, 0);
    }
  }
}

// A layer of the screen's size is put in the texture's channel order where it lies: the same
// pixels SDL's conversion gives, in every channel the format has.
TEST_F(StretchedPartTest, PixelsRewrittenInPlaceAreSdlsConversion) {
  for (const Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888,
                              SDL_PIXELFORMAT_BGRA8888, SDL_PIXELFORMAT_ABGR8888}) {
    SCOPED_TRACE(SDL_GetPixelFormatName(format));
    const SurfacePtr raster = Noise(37, 23, SDL_PIXELFORMAT_ABGR8888, 3);
    const SurfacePtr converted(SDL_ConvertSurfaceFormat(raster.get(), format, 0));
    ASSERT_TRUE(sdl::RewriteInPlace(raster.get(), format));
    // Read as what they now are.
    const SurfacePtr rewritten(SDL_CreateRGBSurfaceWithFormatFrom(
        raster->pixels, raster->w, raster->h, 32, raster->pitch, format));
    EXPECT_EQ(Compare(rewritten.get(), converted.get()).pixels, 0);
  }
  const SurfacePtr wide(SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 24, SDL_PIXELFORMAT_RGB24));
  EXPECT_FALSE(sdl::RewriteInPlace(wide.get(), SDL_PIXELFORMAT_ARGB8888));
}

TEST(TextureFormats, BlendedTexturesKeepTheScreensChannelOrderWithAlpha) {
  struct Case {
    Uint32 screen, blended, opaque;
  };
  const Case cases[] = {
      {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888},
      {SDL_PIXELFORMAT_BGR888, SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_BGR888},
      {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ARGB8888},
      {SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_ABGR8888},
      {SDL_PIXELFORMAT_RGBX8888, SDL_PIXELFORMAT_RGBA8888, SDL_PIXELFORMAT_RGBX8888},
      {SDL_PIXELFORMAT_RGB565, SDL_PIXELFORMAT_UNKNOWN, SDL_PIXELFORMAT_UNKNOWN},
      {SDL_PIXELFORMAT_UNKNOWN, SDL_PIXELFORMAT_UNKNOWN, SDL_PIXELFORMAT_UNKNOWN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(SDL_GetPixelFormatName(c.screen));
    const sdl::TextureFormats f = sdl::FormatsFor(c.screen);
    EXPECT_EQ(f.blended, c.blended) << SDL_GetPixelFormatName(f.blended);
    EXPECT_EQ(f.opaque, c.opaque) << SDL_GetPixelFormatName(f.opaque);
  }
}

enum class Screen { Menu, LevelsPanel, Play, Pause };

// The game as a player reaches it: the main menu after the splash, its level panel opened, a
// level flown by the pilot for twenty seconds, and that level paused.
void Reach(World& world, Screen screen) {
  RegisterScenes(world);
  world.OpenScene(vocab::scene::Start);
  if (screen == Screen::Menu || screen == Screen::LevelsPanel) {
    for (int i = 0; i < 600 && world.ActiveScene() == vocab::scene::Start; ++i) world.Step();
    if (screen == Screen::LevelsPanel) {
      world.Step();
      world.Find(vocab::name::LevelsButton)->Get<Button>()->Click();
    }
    for (int i = 0; i < 30; ++i) world.Step();  // past the click's pop
    return;
  }
  StartLevel(world, 3, 1);
  HeadlessBackend inputs;
  constexpr int kFrames = 20 * 60;
  if (screen == Screen::Pause) inputs.ScheduleKey(kFrames, Key::Escape);
  Pilot pilot(world, inputs);
  InputFrame frame;
  for (int i = 0; i < kFrames + 30; ++i) {
    pilot.Gather(frame);
    world.Step(frame);
  }
}

using ComposedPictureTest = Libraries;

// One world drawn two ways, each on a canvas of its own: plainly, every draw made whole with
// textures as they come, and by the composer on the screen's format.
struct TwoPictures {
  Canvas plain, composed;
  std::optional<sdl::SceneRenderer> reference, scene;
  TwoPictures(int w, int h, const std::filesystem::path& assets, const std::filesystem::path& font,
              Log& log)
      : plain(w, h), composed(w, h) {
    if (!plain.renderer || !composed.renderer) return;
    reference.emplace(plain.renderer, assets, font, log, sdl::SceneOptions{.plain = true});
    scene.emplace(composed.renderer, assets, font, log,
                  sdl::SceneOptions{.screenFormat = SDL_PIXELFORMAT_RGB888});
  }
  bool Ready() const { return reference && scene; }
  void Draw(const World& world) {
    reference->Draw(world);
    scene->Draw(world);
  }
};

// What the composer leaves out and cuts must not show: the picture is the plain one, where every
// draw is made whole with textures as they come.
TEST_F(ComposedPictureTest, IsThePlainPictureWithinBlendingsRounding) {
  struct Case {
    const char* what;
    Screen screen;
    int w, h;
  };
  const Case cases[] = {
      {"the main menu", Screen::Menu, 540, 960},
      {"the level panel", Screen::LevelsPanel, 540, 960},
      {"a level under its HUD band", Screen::Play, 540, 960},
      {"the pause panel", Screen::Pause, 540, 960},
      {"a level on a tall phone", Screen::Play, 500, 1100},
      {"the menu in a landscape window", Screen::Menu, 900, 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h;
    h.world.SetScreenSize({static_cast<float>(c.w), static_cast<float>(c.h)});
    Reach(h.world, c.screen);
    Canvas plain(c.w, c.h), composed(c.w, c.h);
    ASSERT_NE(plain.renderer, nullptr) << SDL_GetError();
    ASSERT_NE(composed.renderer, nullptr) << SDL_GetError();
    sdl::SceneRenderer reference(plain.renderer, *assets, *font, h.log, {.plain = true});
    sdl::SceneRenderer scene(composed.renderer, *assets, *font, h.log,
                             {.screenFormat = SDL_PIXELFORMAT_RGB888});
    // Frames in a row: later ones draw over what the last left and use what it stretched.
    for (int frame = 0; frame < 3; ++frame) {
      SCOPED_TRACE("frame " + std::to_string(frame));
      if (frame > 0) h.Step();
      for (auto [s, canvas] : {std::pair{&reference, &plain}, std::pair{&scene, &composed}}) {
        s->Draw(h.world);
        SDL_RenderPresent(canvas->renderer);
      }
      ASSERT_NE(scene.Composed(), nullptr);
      // Textures in the screen's order, and pictures stretched once and copied unscaled, change
      // which of SDL's blitters blends a translucent pixel: some divide by 255, the fastest by
      // 256 and rounds down. Such pixels may differ by up to three levels where translucent
      // pictures lie on each other, and only there (a twentieth of the screen at most); a draw
      // lost, added or misplaced differs by far more.
      const Difference d = Compare(plain.surface.get(), composed.surface.get());
      EXPECT_LE(d.most, 3);
      EXPECT_LE(d.pixels, c.w * c.h / 20);
      const sdl::Composer::Counts& made = *scene.Composed();
      EXPECT_FALSE(made.cleared) << "the backdrop covers the screen";
      EXPECT_LT(static_cast<std::size_t>(made.made), scene.DrawCount())
          << "draws off screen or under opaque ones are left out";
    }
  }
}

// Frame after frame the composer draws over what the screen holds: only where something changed.
// A picture moving under the band, the band's words changing, the band going and coming back, a
// picture gone: each frame must still be the plain picture.
TEST_F(ComposedPictureTest, FramesDrawnOverTheLastOneAreThePlainPictureAsThingsComeMoveAndGo) {
  constexpr int kW = 360, kH = 640;
  Harness h;
  h.world.SetScreenSize({kW, kH});
  ObjectRef band, ship;
  Ref<Text> words;
  h.Build([&](World& w) {
    content::AddCamera(w);
    content::AddBackdrop(w, content::Stars::Drifting);
    ship = w.Create("Ship");
    ship->transform.SetPosition({0, 8, 0});
    ship->Add<SpriteRenderer>("enemy-scout", Vec2{2, 2});
    band = w.Create("Band");
    band->Add<Image>("ui-hud", UiRect{.anchor = {0.5f, 0}, .offset = {0, 0}, .size = {8000, 430}})
        .slice = 30;
    words = MakeRef(band->Add<Text>(
        "SCORE : 0", UiRect{.anchor = {1, 0}, .offset = {-40, 150}, .size = {460, 60}}, 46));
    return ObjectRef();
  });
  h.Step();
  struct Change {
    const char* what;
    std::function<void()> make;
  };
  const Change changes[] = {
      {"the first frame", [] {}},
      {"nothing but the stars", [] {}},
      {"the ship rising under the band",
       [&] {
         ship->transform.SetPosition({0, 13, 0});
       }},
      {"the ship further under it",
       [&] {
         ship->transform.SetPosition({0.5f, 14, 0});
       }},
      {"the band's words", [&] { words->text = "SCORE : 10"; }},
      {"the band gone", [&] { band->SetActive(false); }},
      {"the band back", [&] { band->SetActive(true); }},
      {"the ship gone", [&] { ship->SetActive(false); }},
      {"nothing at all", [&] { h.world.SetTimeScale(0); }},
  };
  TwoPictures pictures(kW, kH, *assets, *font, h.log);
  ASSERT_TRUE(pictures.Ready()) << SDL_GetError();
  int kept = 0, restored = 0;
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    c.make();
    h.Step(5);  // the stars move a few pixels
    pictures.Draw(h.world);
    const Difference d = Compare(pictures.plain.surface.get(), pictures.composed.surface.get());
    EXPECT_LE(d.most, 3);
    EXPECT_LE(d.pixels, kW * kH / 20);
    kept += pictures.scene->Composed()->kept;
    restored += pictures.scene->Composed()->restored;
  }
  EXPECT_GT(kept, 0) << "the band, unchanged, is left as it is";
  EXPECT_GT(restored, 0) << "the backdrop is drawn again only where the stars were";

  // A window's surface made anew holds nothing of the last frame.
  SDL_FillRect(pictures.composed.surface.get(), nullptr, 0);
  pictures.scene->Forget();
  h.Step();
  pictures.Draw(h.world);
  EXPECT_LE(Compare(pictures.plain.surface.get(), pictures.composed.surface.get()).most, 3);
}

// Where the plain picture changed from `before`: what a frame painted that the next must take
// away or paint over. How many of those pixels there are, and how many of them the composed
// picture does not show as the plain one does (beyond blending's rounding).
struct Changed {
  int pixels = 0;
  int stale = 0;
};
Changed Stale(const SDL_Surface* before, const SDL_Surface* plain, const SDL_Surface* composed) {
  Changed c;
  for (int y = 0; y < plain->h; ++y)
    for (int x = 0; x < plain->w; ++x) {
      if (PixelAt(before, x, y) == PixelAt(plain, x, y)) continue;
      ++c.pixels;
      if (Apart(PixelAt(plain, x, y), PixelAt(composed, x, y), plain->format) > 3) ++c.stale;
    }
  return c;
}

// Without a backdrop no draw covers the screen, so only the clear takes away what the last frame
// painted: a sprite moved or gone over the empty screen, or under a see-through panel, leaves
// nothing where it was.
TEST_F(ComposedPictureTest, WithoutABackdropWhatTheLastFrameShowedIsClearedWhereNothingIsNow) {
  constexpr int kW = 360, kH = 640;
  Harness h;
  h.world.SetScreenSize({kW, kH});
  ObjectRef ship;
  h.Build([&](World& w) {
    content::AddCamera(w);
    ship = w.Create("Ship");
    ship->transform.SetPosition({-3, 0, 0});
    ship->Add<SpriteRenderer>("enemy-scout", Vec2{2, 2});
    // The right half of the screen, half see-through.
    w.Create("Glass")
        ->Add<Image>("ui-panel", UiRect{.anchor = {1, 0.5f}, .offset = {0, 0}, .size = {540, 900}})
        .color = {1, 1, 1, 0.5f};
    return ObjectRef();
  });
  h.Step();
  struct Change {
    const char* what;
    std::optional<Vec3> ship;  // where the ship is now, if anywhere
  };
  const Change changes[] = {
      {"the ship moved across the empty screen", Vec3{-3, -6, 0}},
      {"the ship moved under the glass", Vec3{3, 0, 0}},
      {"the ship moved along under the glass", Vec3{3, -6, 0}},
      {"the ship moved out from under the glass", Vec3{-3, 0, 0}},
      {"the ship gone", std::nullopt},
  };
  TwoPictures pictures(kW, kH, *assets, *font, h.log);
  ASSERT_TRUE(pictures.Ready()) << SDL_GetError();
  pictures.Draw(h.world);
  EXPECT_LE(Compare(pictures.plain.surface.get(), pictures.composed.surface.get()).most, 3);
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    const SurfacePtr before(SDL_DuplicateSurface(pictures.plain.surface.get()));
    ASSERT_NE(before, nullptr) << SDL_GetError();
    if (c.ship)
      ship->transform.SetPosition(*c.ship);
    else
      ship->SetActive(false);
    h.Step();
    pictures.Draw(h.world);
    const Changed changed =
        Stale(before.get(), pictures.plain.surface.get(), pictures.composed.surface.get());
    EXPECT_GT(changed.pixels, 100) << "the ship was somewhere else in the last frame";
    EXPECT_EQ(changed.stale, 0) << "the last frame's ship shows where it is no more";
    EXPECT_LE(Compare(pictures.plain.surface.get(), pictures.composed.surface.get()).most, 3);
  }
}

// A part that shows what it showed last frame is left as it is on the screen, unless the frame
// clears the screen first: with no backdrop (one still being made, say), an unchanged opaque
// band must be drawn again after the clear, frame after frame, while a ship moves under it.
TEST_F(ComposedPictureTest, WithoutABackdropAnUnchangedOpaqueBandSurvivesTheClear) {
  constexpr int kW = 360, kH = 640;
  Harness h;
  h.world.SetScreenSize({kW, kH});
  ObjectRef ship;
  h.Build([&](World& w) {
    content::AddCamera(w);
    ship = w.Create("Ship");
    ship->transform.SetPosition({-3, -4, 0});
    ship->Add<SpriteRenderer>("enemy-scout", Vec2{2, 2});
    // The HUD's band as the level has it: its middle is opaque.
    w.Create("Band")
        ->Add<Image>("ui-hud",
                     UiRect{.anchor = {0.5f, 0}, .offset = {0, -600}, .size = {8000, 1030}})
        .slice = 30;
    return ObjectRef();
  });
  h.Step();
  TwoPictures pictures(kW, kH, *assets, *font, h.log);
  ASSERT_TRUE(pictures.Ready()) << SDL_GetError();
  for (int frame = 0; frame < 4; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    ship->transform.SetPosition({-3.0f + 2.0f * static_cast<float>(frame), -4, 0});
    h.Step();
    pictures.Draw(h.world);
    ASSERT_NE(pictures.scene->Composed(), nullptr);
    EXPECT_TRUE(pictures.scene->Composed()->cleared) << "nothing covers the whole screen";
    EXPECT_LE(Compare(pictures.plain.surface.get(), pictures.composed.surface.get()).most, 3);
  }
}

}  // namespace
}  // namespace sw::test

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>

#include "content/PlayScene.h"
#include "content/Scenes.h"
#include "flow/Vocabulary.h"
#include "platform/AssetDir.h"
#include "platform/Sprite.h"
#include "platform/sdl/Assets.h"
#include "platform/sdl/SceneRenderer.h"
#include "support/Harness.h"

namespace sw::test {
namespace {

// A software renderer into a 360x640 surface, as a headless capture draws.
class SceneRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    IMG_Init(IMG_INIT_PNG);
    TTF_Init();
    assets = FindAssetDir();
    font = sdl::FindFont();
    if (!assets || !font) GTEST_SKIP() << "no assets folder or font";
    h.world.SetScreenSize({360, 640});
    surface = SDL_CreateRGBSurfaceWithFormat(0, 360, 640, 32, SDL_PIXELFORMAT_ABGR8888);
    renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
  }
  sdl::SceneRenderer Scene() { return {renderer, *assets, *font, h.log}; }

  Harness h;
  std::optional<std::filesystem::path> assets, font;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
};

// An idle screen must give the same picture frame after frame (so the window draws nothing),
// and a screen where something moves must not.
TEST_F(SceneRendererTest, ThePictureStaysTheSameExactlyWhileNothingOnScreenMoves) {
  struct Case {
    const char* what;
    std::function<void(World&)> build;
    bool idle;
  };
  const Case cases[] = {
      {"the main menu, as the game reaches it",
       [](World& w) {
         RegisterScenes(w);
         w.OpenScene(vocab::scene::Start);
       },
       true},
      {"the star field in flight",
       [](World& w) {
         content::AddCamera(w);
         content::AddBackdrop(w, content::Stars::Drifting);
       },
       false},
      {"an engine flame while paused",
       [](World& w) {
         content::AddCamera(w);
         w.Create("Flame")->Add<SpriteRenderer>("ship1", Vec2{2, 2}).animation.flicker = 0.2f;
         w.SetTimeScale(0);
       },
       true},
      {"an engine flame in flight",
       [](World& w) {
         content::AddCamera(w);
         w.Create("Flame")->Add<SpriteRenderer>("ship1", Vec2{2, 2}).animation.flicker = 0.2f;
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness fresh;
    fresh.world.SetScreenSize({360, 640});
    c.build(fresh.world);
    fresh.Step(30);
    for (int i = 0; i < 600 && fresh.world.ActiveScene() == vocab::scene::Start; ++i) fresh.Step();
    ASSERT_NE(fresh.world.ActiveScene(), vocab::scene::Start) << "the splash never ended";
    sdl::SceneRenderer scene(renderer, *assets, *font, fresh.log);
    std::set<std::uint64_t> pictures;
    for (int i = 0; i < 30; ++i) {
      fresh.Step();
      pictures.insert(scene.Prepare(fresh.world));
    }
    if (c.idle) {
      EXPECT_EQ(pictures.size(), 1u);
    } else {
      EXPECT_GT(pictures.size(), 10u);
    }
  }
}

TEST_F(SceneRendererTest, ASpriteMovedOrTintedMakesAnotherPictureAndBackTheSameOne) {
  ObjectRef ship;
  h.Build([&](World& w) {
    content::AddCamera(w);
    ship = w.Create("Ship");
    ship->Add<SpriteRenderer>("ship1", Vec2{2, 2});
    return ObjectRef();
  });
  h.Step();
  sdl::SceneRenderer scene = Scene();
  const std::uint64_t first = scene.Prepare(h.world);
  EXPECT_EQ(scene.Prepare(h.world), first);

  ship->transform.SetPosition({0.1f, 0, 0});  // a few pixels across
  const std::uint64_t moved = scene.Prepare(h.world);
  EXPECT_NE(moved, first);
  ship->Get<SpriteRenderer>()->color.g = 0.5f;
  EXPECT_NE(scene.Prepare(h.world), moved);

  ship->Get<SpriteRenderer>()->color.g = 1;
  ship->transform.SetPosition({0, 0, 0});
  EXPECT_EQ(scene.Prepare(h.world), first);
}

// A square sprite turned where it stands lands on the same rectangle with the same pixels
// looked up: only its angle tells the frames apart, so the hash must cover it, or the window
// keeps showing the unturned ship.
TEST_F(SceneRendererTest, ASpriteTurnedOrMirroredInPlaceMakesAnotherPictureAndBackTheSameOne) {
  struct Case {
    const char* what;
    std::function<void(Transform& ship, Transform& mount)> turn;
  };
  const Case cases[] = {
      {"a quarter turn of its own", [](Transform& ship, Transform&) { ship.SetRotation(90); }},
      {"one degree of its own", [](Transform& ship, Transform&) { ship.SetRotation(1); }},
      {"a half turn of its own", [](Transform& ship, Transform&) { ship.SetRotation(180); }},
      {"its mount turned, the ship at the mount's centre",
       [](Transform&, Transform& mount) { mount.SetRotation(90); }},
      {"mirrored left to right",
       [](Transform& ship, Transform&) {
         ship.SetLocalScale({-1, 1});
       }},
  };
  ObjectRef mount, ship;
  h.Build([&](World& w) {
    content::AddCamera(w);
    mount = w.Create("Mount");
    ship = w.Create("Ship");
    ship->transform.SetParent(mount, false);
    ship->Add<SpriteRenderer>("ship1", Vec2{2, 2});
    return ObjectRef();
  });
  h.Step();
  sdl::SceneRenderer scene = Scene();
  const std::uint64_t still = scene.Prepare(h.world);
  ASSERT_EQ(scene.DrawCount(), 1u) << "the ship is not drawn";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.turn(ship->transform, mount->transform);
    ASSERT_EQ(ship->transform.Position().x, 0) << "the ship moved";
    ASSERT_EQ(ship->transform.Position().y, 0) << "the ship moved";
    EXPECT_NE(scene.Prepare(h.world), still);
    ship->transform.SetLocalRotation(0);
    ship->transform.SetLocalScale({1, 1});
    mount->transform.SetLocalRotation(0);
    EXPECT_EQ(scene.Prepare(h.world), still);
  }
}

}  // namespace
}  // namespace sw::test

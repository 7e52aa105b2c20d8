/*
 * Draws small worlds through sdl::SceneRenderer into a software surface and checks the number
 * Prepare returns for a frame, the pixels that land on the surface, or both. That number stands
 * for the picture: a test takes it in a known state, changes one thing, expects another number,
 * undoes the change and expects the first one back. Apart from the idle-screen test, the world is
 * stepped once and then left at that frame, so a difference comes from the change and not from
 * time passing.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>

#include "content/PlayScene.h"
#include "content/Scenes.h"
#include "content/SectorLook.h"
#include "flow/Vocabulary.h"
#include "platform/AssetDir.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Sprite.h"
#include "platform/Transform.h"
#include "platform/Ui.h"
#include "platform/sdl/Assets.h"
#include "platform/sdl/SceneRenderer.h"
#include "support/Harness.h"
#include "support/SdlLibraries.h"

namespace sw::test {
namespace {

// A software renderer into a 360x640 surface, as a headless capture draws.
class SceneRendererTest : public SdlLibraries {
 protected:
  void SetUp() override {
    SdlLibraries::SetUp();
    // A skip or fatal failure in the base's SetUp ends only that function, so it has to be asked
    // for here. Both pointers then stay null, and TearDown passes over them.
    if (IsSkipped() || HasFatalFailure()) return;
    // The world's screen and the surface must have the same size: the focus test uses places
    // worked out from ScreenSize as pixel positions on the surface.
    h.world.SetScreenSize({360, 640});
    surface = SDL_CreateRGBSurfaceWithFormat(0, 360, 640, 32, SDL_PIXELFORMAT_ABGR8888);
    renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    // The software renderer draws into the surface, so it has to go before the surface does.
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
    SdlLibraries::TearDown();
  }
  sdl::SceneRenderer Scene() { return {renderer, *assets, *font, h.log}; }

  Harness h;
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
         // The flame is the same as in the next case; the stopped time alone makes this one idle,
         // so flicker has to follow the world's scaled time.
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
    // A world of its own for each case, so that neither objects nor a time scale of 0 carry over
    // to the next.
    Harness fresh;
    fresh.world.SetScreenSize({360, 640});
    c.build(fresh.world);
    fresh.Step(30);
    // Steps the menu case past its splash. The bound of 600 turns a splash that never ends into a
    // failed assertion instead of a hang.
    for (int i = 0; i < 600 && fresh.world.ActiveScene() == vocab::scene::Start; ++i) fresh.Step();
    ASSERT_NE(fresh.world.ActiveScene(), vocab::scene::Start) << "the splash never ended";
    sdl::SceneRenderer scene(renderer, *assets, *font, fresh.log);
    // A set keeps each number once: 30 equal frames leave one entry. A moving screen needs more
    // than 10 and not all 30, which leaves room for frames that happen to look alike.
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
  // The ship stays at its new place, so against moved the tint is the only difference.
  ship->Get<SpriteRenderer>()->color.g = 0.5f;
  EXPECT_NE(scene.Prepare(h.world), moved);

  // Both changes are undone, so the number must depend on the present state alone and not on the
  // frames prepared in between.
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
  // One degree checks that a small angle is not rounded away. The half turn and the mirroring
  // cover the same rectangle as the unturned sprite, like the quarter turns.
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
    // The ship sits at the mount's centre, so turning the mount turns the ship without moving it;
    // the position checks in the loop hold every case to that.
    ship->transform.SetParent(mount, false);
    ship->Add<SpriteRenderer>("ship1", Vec2{2, 2});
    return ObjectRef();
  });
  h.Step();
  sdl::SceneRenderer scene = Scene();
  const std::uint64_t still = scene.Prepare(h.world);
  // Without this, a ship that is not drawn would give equal numbers for a reason that has nothing
  // to do with its angle.
  ASSERT_EQ(scene.DrawCount(), 1u) << "the ship is not drawn";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.turn(ship->transform, mount->transform);
    ASSERT_EQ(ship->transform.Position().x, 0) << "the ship moved";
    ASSERT_EQ(ship->transform.Position().y, 0) << "the ship moved";
    EXPECT_NE(scene.Prepare(h.world), still);
    // All three values are reset whichever one the case changed, so still serves the next case
    // too. A case that touches anything else needs its reset added here.
    ship->transform.SetLocalRotation(0);
    ship->transform.SetLocalScale({1, 1});
    mount->transform.SetLocalRotation(0);
    EXPECT_EQ(scene.Prepare(h.world), still);
  }
}

// The keys' focus: a frame drawn round its button, over what lies there, in the strip just
// outside the button's edge; the picture without it is the one from before.
TEST_F(SceneRendererTest, TheKeysFocusFramesItsButtonAndLeavesNoTraceWhenGone) {
  Ref<Button> button;
  ObjectRef cover;
  h.Build([&](World& w) {
    ObjectRef o = w.Create("Play");
    const UiRect rect{.anchor = {0.5f, 0.5f}, .offset = {}, .size = {600, 150}, .layer = 0};
    o->Add<Image>("ui-button", rect).slice = 36;
    button = MakeRef(o->Add<Button>(rect, [] {}));
    // Made later: it would hide a frame drawn in creation order.
    cover = w.Create("Over it");
    // At 700x250 against the button's 600x150 it reaches 50 units past each edge, more than the
    // frame's 16, so the strip measured below lies on the cover. Its dark blue does not count as
    // gold.
    cover
        ->Add<Image>("",
                     UiRect{.anchor = {0.5f, 0.5f}, .offset = {}, .size = {700, 250}, .layer = 0})
        .color = {0.1f, 0.1f, 0.3f, 1};
    return ObjectRef();
  });
  h.Step();
  sdl::SceneRenderer scene = Scene();
  const ScreenBox at = Place(button->rect, h.world.ScreenSize());
  // Between the button's top edge and the frame's outer edge, 16 reference pixels above it.
  const int grow = static_cast<int>(16 * UiScale(h.world.ScreenSize()));
  // Starting 20 pixels in and ending 20 short keeps the strip clear of the frame's corners.
  const SDL_Rect strip{static_cast<int>(at.x) + 20, static_cast<int>(at.y) - grow,
                       static_cast<int>(at.w) - 40, grow};
  // Counts bright yellowish pixels in the strip: (255, 200, 80) counts, while white fails because
  // its blue is not below its red. It reads the surface as it stands, so it tells of the last
  // picture rendered. Rows are found by pitch, which is in bytes and may be more than the width
  // needs.
  auto gold = [&] {
    int n = 0;
    for (int y = strip.y; y < strip.y + strip.h; ++y)
      for (int x = strip.x; x < strip.x + strip.w; ++x) {
        Uint8 r, g, b, a;
        const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
        SDL_GetRGBA(reinterpret_cast<const Uint32*>(row)[x], surface->format, &r, &g, &b, &a);
        n += r > 200 && g > 160 && b < r;
      }
    return n;
  };
  const std::uint64_t plain = scene.Prepare(h.world);
  scene.Render();
  EXPECT_EQ(gold(), 0);

  // A reference into the world: assigning to it here and resetting its button further down change
  // what the next Prepare sees.
  FocusFrame& focus = h.world.KeyFocus();
  // The 16 is the same reach that grow is worked out from; change both together.
  focus = {button, "ui-focus", 52, 16, {}};
  scene.PrepareComplete(h.world);
  scene.Render();
  // At least one row's worth of gold, without fixing which rows the rim falls on.
  EXPECT_GE(gold(), strip.w) << "a bright rim along the whole edge, over what was made later";
  const std::uint64_t framed = scene.Prepare(h.world);
  EXPECT_NE(framed, plain);
  // Marks the button as clicked in the present frame. The world is not stepped here, so the mark
  // is taken back by hand before plain can be expected again.
  button->clickedFrame = h.world.FrameCount();
  EXPECT_NE(scene.Prepare(h.world), framed) << "it pops with the button";
  button->clickedFrame = 0;

  button->Object().SetActive(false);
  cover->SetActive(false);
  const std::uint64_t hidden = scene.Prepare(h.world);
  // Button and cover are already hidden, so a frame still drawn round the button would vanish here
  // and change the number.
  focus.button.Reset();
  EXPECT_EQ(scene.Prepare(h.world), hidden) << "no frame round a hidden button";
  button->Object().SetActive(true);
  cover->SetActive(true);
  EXPECT_EQ(scene.Prepare(h.world), plain);
}

// A palette paints the sprites it names and no other, and leaves the objects' sprites as named:
// the enemy's pixels change, the bonus item's beside it do not.
TEST_F(SceneRendererTest, APalettePaintsOnlyTheSpritesItNames) {
  ObjectRef enemy;
  Palette* palette = nullptr;
  h.Build([&](World& w) {
    content::AddCamera(w);
    enemy = w.Create("Enemy");
    // With a width of 4, the enemy spans -4.5 to -0.5 and the bonus item 0.5 to 4.5, so neither
    // crosses the middle, where the pictures below are split at column 180.
    enemy->transform.SetPosition({-2.5f, 0, 0});
    enemy->Add<SpriteRenderer>("enemy-scout", Vec2{4, 4});
    ObjectRef bonus = w.Create("Bonus");
    bonus->transform.SetPosition({2.5f, 0, 0});
    bonus->Add<SpriteRenderer>("bonus-life", Vec2{4, 4});
    palette = &w.Create("Look")->Add<Palette>();
    palette->prefixes = content::PaintedSprites();
    return ObjectRef();
  });
  h.Step();
  sdl::SceneRenderer scene = Scene();
  // Copies the columns from x0 up to but not including x1 over the full height, so 0 to 180 and
  // 180 to 360 neither overlap nor leave a gap.
  const auto picture = [&](int x0, int x1) {
    std::vector<Uint32> pixels;
    for (int y = 0; y < surface->h; ++y)
      for (int x = x0; x < x1; ++x)
        pixels.push_back(reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                         y * surface->pitch)[x]);
    return pixels;
  };
  // The surface is wiped first, so the scene has to paint the whole frame again even when its
  // picture is the same as last time; Forget comes before Draw for that.
  const auto draw = [&] {
    SDL_FillRect(surface, nullptr, 0);
    scene.Forget();
    scene.Draw(h.world);
  };
  draw();
  draw();  // a new sprite's first picture can differ from its later ones: compare those
  const auto enemyAsDrawn = picture(0, 180), bonusAsDrawn = picture(180, 360);
  // Compares the half with one filled with its own first pixel. Equal would mean a flat colour
  // without a sprite, and the checks after it would prove little.
  ASSERT_NE(enemyAsDrawn, std::vector<Uint32>(enemyAsDrawn.size(), enemyAsDrawn[0]))
      << "the enemy is not drawn";
  palette->variant = content::EnemyVariant(2);
  draw();
  EXPECT_NE(picture(0, 180), enemyAsDrawn);
  EXPECT_EQ(picture(180, 360), bonusAsDrawn);
  EXPECT_EQ(enemy->Get<SpriteRenderer>()->sprite, "enemy-scout");
  palette->variant.clear();
  draw();
  EXPECT_EQ(picture(0, 180), enemyAsDrawn);
}

}  // namespace
}  // namespace sw::test

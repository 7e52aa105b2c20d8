// Drawing frames with the software renderer, as a headless screenshot does: many sprites, the
// same over the star backdrop, and a menu frame (drawn, and found unchanged).
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <vector>

#include "content/MenuScene.h"
#include "content/PlayScene.h"
#include "platform/AssetDir.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Settings.h"
#include "platform/Sprite.h"
#include "platform/World.h"
#include "platform/sdl/Assets.h"
#include "platform/sdl/SceneRenderer.h"

namespace {

using namespace sw;

constexpr int kW = 540, kH = 960;

// SDL, a world and a software renderer into a surface, for one benchmark.
struct Fixture {
  Log log;
  Settings settings{log};
  Random random{1};
  World world{{log, settings, random}};
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::optional<std::filesystem::path> assets, font;

  Fixture() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_Init(SDL_INIT_VIDEO);
    IMG_Init(IMG_INIT_PNG);
    TTF_Init();
    log.Mute(true);
    assets = FindAssetDir();
    font = sdl::FindFont();
    world.SetScreenSize({kW, kH});
    surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ABGR8888);
    renderer = SDL_CreateSoftwareRenderer(surface);
  }
  ~Fixture() {
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
  }
};

void AddSprites(World& w, Random& random, int count) {
  w.Create("Camera")->Add<Camera>().orthographicSize = 12;
  const char* sprites[] = {"enemy-scout", "shot-enemy", "shot-player", "enemy-twin"};
  for (int i = 0; i < count; ++i) {
    ObjectRef o = w.Create("sprite");
    o->transform.SetPosition(
        {random.Range(-5.f, 5.f), random.Range(-11.f, 11.f), random.Range(0.f, 5.f)});
    o->transform.SetRotation(random.Range(0.f, 360.f));
    o->Add<SpriteRenderer>(sprites[i % 4], Vec2{0.7f, 0.7f});  // about 32 px
  }
}

void SpriteFrames(benchmark::State& state, bool backdrop) {
  const auto count = static_cast<int>(state.range(0));
  Fixture f;
  if (!f.assets || !f.font) {
    state.SkipWithError("no assets folder or font");
    return;
  }
  f.world.Build([&](World& w) {
    AddSprites(w, f.random, count);
    if (backdrop) content::AddBackdrop(w, content::Stars::Drifting);
    return ObjectRef();
  });
  f.world.Step();
  {
    sdl::SceneRenderer scene(f.renderer, *f.assets, *f.font, f.log);
    scene.Draw(f.world);  // rasterise the sprites once, as the game does
    for (auto _ : state) {
      f.world.Step();  // the backdrop scrolls
      scene.Draw(f.world);
      SDL_RenderPresent(f.renderer);
    }
    state.counters["draws"] = static_cast<double>(scene.DrawCount());
  }
  state.counters["sprites"] = count;
}

void BM_SoftwareRenderSprites(benchmark::State& state) {
  SpriteFrames(state, false);
}
BENCHMARK(BM_SoftwareRenderSprites)->Arg(200)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

// What a frame of play costs: the scrolling star backdrop under the sprites.
void BM_SoftwareRenderSpritesOverBackdrop(benchmark::State& state) {
  SpriteFrames(state, true);
}
BENCHMARK(BM_SoftwareRenderSpritesOverBackdrop)
    ->Arg(0)
    ->Arg(50)
    ->Arg(200)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond);

// The main menu: drawn (range 1) or only gathered and hashed, as an unchanged frame is (range 0).
void BM_MenuFrame(benchmark::State& state) {
  const bool draw = state.range(0) != 0;
  Fixture f;
  if (!f.assets || !f.font) {
    state.SkipWithError("no assets folder or font");
    return;
  }
  f.world.Build([](World& w) {
    content::BuildStartScene(w);
    return ObjectRef();
  });
  for (int i = 0; i < 240; ++i) f.world.Step();  // past the splash, into the menu
  {
    sdl::SceneRenderer scene(f.renderer, *f.assets, *f.font, f.log);
    scene.Draw(f.world);
    for (auto _ : state) {
      benchmark::DoNotOptimize(scene.Prepare(f.world));
      if (draw) {
        scene.Render();
        SDL_RenderPresent(f.renderer);
      }
    }
    state.counters["draws"] = static_cast<double>(scene.DrawCount());
  }
}
BENCHMARK(BM_MenuFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// Drawing a frame of many sprites with the software renderer, as a headless screenshot does.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Settings.h"
#include "platform/Sprite.h"
#include "platform/World.h"
#include "platform/sdl/Assets.h"
#include "platform/sdl/SceneRenderer.h"

namespace {

using namespace sw;

void BM_SoftwareRenderSprites(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  SDL_Init(SDL_INIT_VIDEO);
  IMG_Init(IMG_INIT_PNG);
  TTF_Init();
  const auto assets = sdl::FindAssetDir();
  const auto font = sdl::FindFont();
  if (!assets || !font) {
    state.SkipWithError("no assets folder or font");
    return;
  }
  Log log;
  log.Mute(true);
  Settings settings(log);
  Random random(1);
  World world({log, settings, random});
  world.SetScreenSize({540, 1200});
  const char* sprites[] = {"enemy-scout", "shot-enemy", "shot-player", "enemy-twin"};
  world.Build([&](World& w) {
    w.Create("Camera")->Add<Camera>().orthographicSize = 12;
    for (int i = 0; i < count; ++i) {
      ObjectRef o = w.Create("sprite");
      o->transform.SetPosition({random.Range(-5.f, 5.f), random.Range(-11.f, 11.f), random.Range(0.f, 5.f)});
      o->transform.SetRotation(random.Range(0.f, 360.f));
      o->Add<SpriteRenderer>(sprites[i % 4], Vec2{0.7f, 0.7f});  // about 32 px
    }
    return ObjectRef();
  });
  world.Step();

  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 1200, 32, SDL_PIXELFORMAT_ABGR8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  {
    sdl::SceneRenderer scene(renderer, *assets, *font, log);
    scene.Draw(world);  // rasterise the sprites once, as the game does
    for (auto _ : state) {
      scene.Draw(world);
      SDL_RenderPresent(renderer);
    }
  }
  state.counters["sprites"] = count;
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
  TTF_Quit();
  IMG_Quit();
  SDL_Quit();
}
BENCHMARK(BM_SoftwareRenderSprites)->Arg(200)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

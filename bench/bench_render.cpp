// Drawing frames with the software renderer. As a headless screenshot does: many sprites, the
// same over the star backdrop, and a menu frame (drawn, and found unchanged). As the window does:
// into a window's own framebuffer (SDL's dummy driver has the pixel format of an X11 window), a
// level in play under its HUD band, the main menu and the pause panel, on a small phone's screen
// and on a tall one.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <vector>

#include "app/Game.h"
#include "app/Pilot.h"
#include "content/MenuScene.h"
#include "content/PlayScene.h"
#include "content/Scenes.h"
#include "flow/Vocabulary.h"
#include "platform/AssetDir.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Key.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Settings.h"
#include "platform/Sprite.h"
#include "platform/World.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/sdl/Assets.h"
#include "platform/sdl/SceneRenderer.h"

namespace {

using namespace sw;

constexpr int kW = 540, kH = 960;

// SDL and its image and text libraries on the dummy video driver, for one benchmark; the window's
// framebuffer drawn on the CPU when asked, as where OpenGL would run there.
struct SdlLibraries {
  explicit SdlLibraries(bool softwareFramebuffer = false) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (softwareFramebuffer) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Init(SDL_INIT_VIDEO);
    IMG_Init(IMG_INIT_PNG);
    TTF_Init();
  }
  ~SdlLibraries() {
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
  }
};

// A world of the given screen to draw, with the game's assets and font.
struct BenchWorld : SdlLibraries {
  Log log;
  Settings settings{log};
  Random random{1};
  World world{{log, settings, random}};
  std::optional<std::filesystem::path> assets, font;

  BenchWorld(int w, int h, bool softwareFramebuffer = false)
      : SdlLibraries(softwareFramebuffer) {
    log.Mute(true);
    assets = FindAssetDir();
    font = sdl::FindFont();
    world.SetScreenSize({static_cast<float>(w), static_cast<float>(h)});
  }
};

// A software renderer into a surface.
struct Fixture : BenchWorld {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;

  Fixture() : BenchWorld(kW, kH) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ABGR8888);
    renderer = SDL_CreateSoftwareRenderer(surface);
  }
  ~Fixture() {
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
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
    sdl::SceneRenderer scene(f.renderer, *f.assets, *f.font, f.log,
                             {.screenFormat = f.surface->format->format});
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

// The main menu: drawn whole (range 1) or only gathered and hashed, as an unchanged frame is
// (range 0).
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
    sdl::SceneRenderer scene(f.renderer, *f.assets, *f.font, f.log,
                             {.screenFormat = f.surface->format->format});
    scene.Draw(f.world);
    for (auto _ : state) {
      benchmark::DoNotOptimize(scene.Prepare(f.world));
      if (draw) {
        scene.Forget();  // nothing of it on screen yet
        scene.Render();
        SDL_RenderPresent(f.renderer);
      }
    }
    state.counters["draws"] = static_cast<double>(scene.DrawCount());
  }
}
BENCHMARK(BM_MenuFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A window on SDL's dummy video driver, drawn by the software renderer into its own framebuffer,
// as the game's window is where OpenGL would run on the CPU.
struct WindowFixture : BenchWorld {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;

  WindowFixture(int w, int h) : BenchWorld(w, h, true) {
    window = SDL_CreateWindow("bench", 0, 0, w, h, 0);
    renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  }
  ~WindowFixture() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
  }
  bool Ready(benchmark::State& state) const {
    if (!assets || !font)
      state.SkipWithError("no assets folder or font");
    else if (!renderer)
      state.SkipWithError(SDL_GetError());
    return assets && font && renderer;
  }
};

enum class Screen { Play, Menu, Pause };

// The game as the window shows it, reached as a player would: level 3 flown by the pilot for
// twenty seconds (paused after them for the pause panel), or the main menu after the splash.
struct Flight {
  HeadlessBackend inputs;
  std::optional<Pilot> pilot;
  InputFrame frame;

  Flight(World& world, Screen screen) {
    RegisterScenes(world);
    world.OpenScene(vocab::scene::Start);
    if (screen == Screen::Menu) {
      for (int i = 0; i < 600 && world.ActiveScene() == vocab::scene::Start; ++i) world.Step();
      world.Step();  // the menu's first frame starts its parts
      return;
    }
    StartLevel(world, 3, 1);
    constexpr int kFrames = 20 * 60;
    if (screen == Screen::Pause) inputs.ScheduleKey(kFrames, Key::Escape);
    pilot.emplace(world, inputs);
    for (int i = 0; i < kFrames + 30; ++i) Step(world);
  }
  void Step(World& world) {
    pilot->Gather(frame);
    world.Step(frame);
  }
};

// One picture as the window makes it: gathered, drawn and presented. Kept out of line, so that a
// profiler can count what one picture costs (valgrind --toggle-collect='*ShowPicture*').
[[gnu::noinline]] void ShowPicture(sdl::SceneRenderer& scene, SDL_Renderer* renderer,
                                   const World& world) {
  benchmark::DoNotOptimize(scene.Prepare(world));
  scene.Render();
  SDL_RenderPresent(renderer);
}

// In play every picture follows a frame of the level (ten seconds of it at most: the pilot's
// flight goes on as it would); the menu and the pause panel are drawn whole, as after a click.
// `plain`: every draw made as gathered, with textures as they come, as the window drew before
// the composer.
void BM_WindowFrame(benchmark::State& state, Screen screen, bool plain) {
  WindowFixture f(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (!f.Ready(state)) return;
  Flight flight(f.world, screen);
  {
    sdl::SceneRenderer scene(f.renderer, *f.assets, *f.font, f.log,
                             {.screenFormat = SDL_GetWindowPixelFormat(f.window), .plain = plain});
    scene.Draw(f.world);  // rasterise what it shows once, as the game does
    for (auto _ : state) {
      state.PauseTiming();
      if (screen == Screen::Play)
        flight.Step(f.world);
      else
        scene.Forget();
      state.ResumeTiming();
      ShowPicture(scene, f.renderer, f.world);
    }
    state.counters["draws"] = static_cast<double>(scene.DrawCount());
    if (const sdl::Composer::Counts* made = scene.Composed()) state.counters["made"] = made->made;
  }
}
// The phone's and the tall window's sizes; play also on a taller phone, where the backdrop is
// grown to cover it.
void WindowSizes(benchmark::internal::Benchmark* b) {
  b->Args({540, 960})->Args({1316, 2340})->Unit(benchmark::kMillisecond);
}
void PlaySizes(benchmark::internal::Benchmark* b) {
  WindowSizes(b);
  b->Args({500, 1100})->Iterations(600);
}
BENCHMARK_CAPTURE(BM_WindowFrame, play, Screen::Play, false)->Apply(PlaySizes);
BENCHMARK_CAPTURE(BM_WindowFrame, play_plain, Screen::Play, true)->Apply(PlaySizes);
BENCHMARK_CAPTURE(BM_WindowFrame, menu, Screen::Menu, false)->Apply(WindowSizes);
BENCHMARK_CAPTURE(BM_WindowFrame, menu_plain, Screen::Menu, true)->Apply(WindowSizes);
BENCHMARK_CAPTURE(BM_WindowFrame, pause, Screen::Pause, false)->Apply(WindowSizes);
BENCHMARK_CAPTURE(BM_WindowFrame, pause_plain, Screen::Pause, true)->Apply(WindowSizes);

}  // namespace

BENCHMARK_MAIN();

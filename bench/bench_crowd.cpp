// The game's own costs on a crowded screen: one physics step with bullets of both sides, enemies
// and the ship, with and without the game's collision layers; a headless level flown by the
// pilot; and look-ups by tag and name in a world of 2,000 objects.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/Options.h"
#include "content/Scenes.h"
#include "flow/Vocabulary.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/Settings.h"
#include "platform/Transform.h"
#include "platform/World.h"

namespace {

using namespace sw;
namespace tag = vocab::tag;

// The lower field, where the ship, its stream and the enemy fire meet.
constexpr float kHalfWidth = 5.5f, kBottom = -9.0f, kTop = 1.0f;

struct Crowd {
  Log log;
  Settings settings{log};
  Random random{1};
  World world{{log, settings, random}};
  std::vector<ObjectRef> objects;
  std::vector<float> speed;  // along y: the ship's bullets climb, the enemies' fall

  Crowd(int bullets, bool layers) {
    if (layers) RegisterScenes(world);
    world.Build([&](World& w) {
      const auto add = [&](std::string_view t, float radius, float vy) {
        ObjectRef o = w.Create(std::string(t));
        o->SetTag(t);
        o->transform.SetPosition(
            {random.Range(-kHalfWidth, kHalfWidth), random.Range(kBottom, kTop), 0});
        o->Add<CircleCollider>(radius);
        objects.push_back(o);
        speed.push_back(vy);
      };
      for (int i = 0; i < bullets; ++i)
        add(i % 2 ? tag::Playerbullet1 : tag::Enemybullet1, 0.14f, i % 2 ? 12.f : -6.f);
      for (int i = 0; i < 30; ++i) add(tag::Enemy, 0.45f, 0);
      add(tag::Player, 0.5f, 0);
      return ObjectRef();
    });
    world.Step();  // colliders join physics after their Start
  }

  void Move() {
    constexpr float dt = World::kFrameSeconds;
    for (std::size_t i = 0; i < objects.size(); ++i) {
      Transform& t = objects[i]->transform;
      Vec3 p = t.Position();
      p.y += speed[i] * dt;
      if (p.y > kTop) p.y = kBottom;
      if (p.y < kBottom) p.y = kTop;
      t.SetPosition(p);
    }
  }
};

// Arguments: bullets, and 1 for the game's collision layers (0: every pair collides).
void BM_CrowdedStep(benchmark::State& state) {
  Crowd crowd(static_cast<int>(state.range(0)), state.range(1) != 0);
  Physics& physics = crowd.world.GetPhysics();
  for (auto _ : state) {
    state.PauseTiming();
    crowd.Move();
    state.ResumeTiming();
    physics.Step(World::kFrameSeconds);
  }
  state.counters["contacts"] = static_cast<double>(physics.ContactCount());
  state.counters["colliders"] = static_cast<double>(physics.ColliderCount());
}
BENCHMARK(BM_CrowdedStep)
    ->ArgsProduct({{500, 1000, 2000}, {0, 1}})
    ->ArgNames({"bullets", "layers"})
    ->Unit(benchmark::kMicrosecond);

// Level 30 with the pilot, headless, for a fixed number of frames; game seconds per wall second.
void BM_HeadlessLevel(benchmark::State& state) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "starwake-bench";
  double gameSeconds = 0, wallSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(dir);  // a fresh store: the same run every time
    Options options;
    options.headless = true;
    options.level = 30;
    options.levelText = "30";
    options.autoplay = true;
    options.seed = 1;
    options.frames = static_cast<std::uint64_t>(state.range(0));
    options.dataDir = dir;
    std::ostringstream out;
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    RunGame(options, out);
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    gameSeconds += static_cast<double>(state.range(0)) * World::kFrameSeconds;
  }
  std::filesystem::remove_all(dir);
  state.counters["times_real_time"] = gameSeconds / wallSeconds;
}
BENCHMARK(BM_HeadlessLevel)->Arg(6000)->Unit(benchmark::kMillisecond);

class Marker : public Component {};

// 2,000 objects: mostly shots, one enemy in forty, the named singletons made last.
struct Crowded2000 {
  Log log;
  Settings settings{log};
  Random random{1};
  World world{{log, settings, random}};

  Crowded2000() {
    world.Build([&](World& w) {
      for (int i = 0; i < 2000; ++i) {
        const bool enemy = i % 40 == 0;
        ObjectRef o = w.Create(enemy ? "Enemy" : "Shot " + std::to_string(i % 7));
        o->SetTag(enemy ? tag::Enemy : tag::Enemybullet1);
      }
      w.Create(std::string(vocab::name::Manage))->Add<Marker>();
      return ObjectRef();
    });
  }
};

void BM_FindAllWithTag(benchmark::State& state) {
  Crowded2000 c;
  std::size_t found = 0;
  for (auto _ : state) {
    found = c.world.FindAllWithTag(tag::Enemy).size();
    benchmark::DoNotOptimize(found);
  }
  state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_FindAllWithTag);

void BM_FindByName(benchmark::State& state) {
  Crowded2000 c;
  for (auto _ : state) benchmark::DoNotOptimize(c.world.Find(vocab::name::Manage));
}
BENCHMARK(BM_FindByName);

void BM_FindComponentByName(benchmark::State& state) {
  Crowded2000 c;
  for (auto _ : state)
    benchmark::DoNotOptimize(c.world.FindComponent<Marker>(vocab::name::Manage));
}
BENCHMARK(BM_FindComponentByName);

}  // namespace

BENCHMARK_MAIN();

// One physics step for a field of moving trigger colliders. The field grows with the count so
// the density (and so the contacts per collider) stays the same: a linear broad phase keeps the
// cost per collider flat from 1,000 to 10,000.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/Settings.h"
#include "platform/Transform.h"
#include "platform/World.h"

namespace {

using namespace sw;

struct Field {
  Log log;
  Settings settings{log};
  Random random{1};
  World world{{log, settings, random}};
  std::vector<ObjectRef> objects;
  std::vector<Vec2> velocity;
  float half = 0;

  explicit Field(int count) {
    half = std::sqrt(static_cast<float>(count) * 2.0f) * 0.5f;  // two square units each
    world.Build([&](World& w) {
      for (int i = 0; i < count; ++i) {
        ObjectRef o = w.Create("body");
        o->transform.SetPosition({random.Range(-half, half), random.Range(-half, half), 0});
        o->transform.SetRotation(random.Range(0.f, 360.f));
        if (i % 2)
          o->Add<CircleCollider>(0.25f);
        else
          o->Add<BoxCollider>(Vec2{0.5f, 0.5f});
        objects.push_back(o);
        velocity.push_back({random.Range(-3.f, 3.f), random.Range(-3.f, 3.f)});
      }
      return ObjectRef();
    });
    world.Step();  // colliders join physics after their Start
  }

  void Move() {
    constexpr float dt = World::kFrameSeconds;
    for (std::size_t i = 0; i < objects.size(); ++i) {
      Transform& t = objects[i]->transform;
      Vec3 p = t.Position();
      p.x += velocity[i].x * dt;
      p.y += velocity[i].y * dt;
      if (std::abs(p.x) > half) velocity[i].x = -velocity[i].x;
      if (std::abs(p.y) > half) velocity[i].y = -velocity[i].y;
      t.SetPosition(p);
    }
  }
};

void BM_PhysicsStep(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  Field field(count);
  Physics& physics = field.world.GetPhysics();
  for (auto _ : state) {
    state.PauseTiming();
    field.Move();
    state.ResumeTiming();
    physics.Step(World::kFrameSeconds);
  }
  state.counters["per_collider"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * count,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["contacts"] = static_cast<double>(physics.ContactCount());
}
BENCHMARK(BM_PhysicsStep)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

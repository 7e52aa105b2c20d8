#include "replay/StateHash.h"

#include <cstring>

#include "flow/Manage.h"
#include "flow/Vocabulary.h"
#include "platform/Random.h"
#include "platform/World.h"

namespace sw {
namespace {

// FNV-1a over the values' bytes, least significant first: the same on every machine.
struct Fnv {
  std::uint64_t h = 14695981039346656037ull;
  void Add(std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
      h ^= (v >> (8 * i)) & 0xff;
      h *= 1099511628211ull;
    }
  }
  void Float(float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    Add(bits, 4);
  }
  void Point(Vec3 p) {
    Float(p.x);
    Float(p.y);
    Float(p.z);
  }
};

}  // namespace

std::uint64_t StateHash(const World& world) {
  Fnv f;
  const Ref<Manage> manage = world.FindComponent<Manage>(vocab::name::Manage);
  f.Add(static_cast<std::uint32_t>(manage ? manage->Score : 0), 4);
  f.Float(manage ? manage->Life : 0);
  if (const ObjectRef ship = world.Find(vocab::name::Player)) {
    f.Add(1, 1);
    f.Point(ship->transform.Position());
  } else {
    f.Add(0, 1);
  }
  std::uint64_t objects = 0;
  world.ForEachObject([&](const GameObject& o) {
    if (world.KeptOnLoad(o)) return;
    f.Point(o.transform.Position());
    f.Float(o.transform.Rotation());
    ++objects;
  });
  f.Add(objects, 8);
  const Random::State random = world.GetRandom().Save();
  f.Add(random.state, 8);
  f.Add(random.inc, 8);
  f.Float(world.TimeScale());
  return f.h;
}

}  // namespace sw

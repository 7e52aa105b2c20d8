/*
 * Feeds the state of the level into one Hasher, field after field, and returns its value. A
 * recorded number is compared with a fresh one, so both must add the same fields in the same
 * order.
 */
#include "replay/StateHash.h"

#include "flow/Manage.h"
#include "flow/Vocabulary.h"
#include "platform/GameObject.h"
#include "platform/Hash.h"
#include "platform/Random.h"
#include "platform/World.h"

namespace sw {
namespace {

void AddPoint(Hasher& f, Vec3 p) {
  f.Add(p.x).Add(p.y).Add(p.z);
}

}  // namespace

std::uint64_t StateHash(const World& world) {
  Hasher f;
  const Ref<Manage> manage = world.FindComponent<Manage>(vocab::name::Manage);
  f.Add(static_cast<std::uint32_t>(manage ? manage->Score : 0));
  f.Add(manage ? manage->Life : 0);
  if (const ObjectRef ship = world.Find(vocab::name::Player)) {
    // The leading 1 or 0 tells a ship at the origin from no ship at all.
    f.Add(std::uint8_t{1});
    AddPoint(f, ship->transform.Position());
  } else {
    f.Add(std::uint8_t{0});
  }
  std::uint64_t objects = 0;
  world.ForEachObject([&](const GameObject& o) {
    if (world.KeptOnLoad(o)) return;
    AddPoint(f, o.transform.Position());
    f.Add(o.transform.Rotation());
    ++objects;
  });
  f.Add(objects);
  const Random::State random = world.GetRandom().Save();
  f.Add(random.state);
  f.Add(random.inc);
  f.Add(world.TimeScale());
  return f.Value();
}

}  // namespace sw

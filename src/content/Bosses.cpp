#include "content/Bosses.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "bosses/Boss1.h"
#include "bosses/Boss2.h"
#include "bosses/Boss3.h"
#include "content/Effects.h"
#include "content/Shots.h"
#include "enemies/EnemyDef.h"
#include "enemies/MoveEnemy2.h"
#include "flow/Vocabulary.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Sprite.h"
#include "platform/World.h"

namespace sw::content {
namespace {

// Points on a hull are given as fractions of its picture from the top left, as drawn.
struct Fraction {
  float x, y;
};

class BossBuilder {
 public:
  BossBuilder(World& w, const char* name, Sprite sprite, float size, ObjectRef formation,
              Vec2 offset)
      : w_(w), size_(size) {
    boss = w.Create(name);
    boss->SetTag(vocab::tag::Enemy);
    boss->transform.SetParent(formation, false);
    boss->transform.SetLocalPosition({offset.x, offset.y, 0});
    // Hit many times a second: a soft flash keeps it readable.
    boss->Add<SpriteRenderer>(std::move(sprite), Vec2{size, size}).flash = 0.3f;
    // The hull without its wings and prongs, so grazing shots pass by.
    boss->Add<BoxCollider>(Vec2{size * 0.8f, size * 0.62f});
    parts = w.Create(std::string(name) + " parts");
    parts->transform.SetParent(boss, false);
    // Glides from point to point of the upper field and never leaves.
    MoveEnemy2& m = boss->Add<MoveEnemy2>();
    m.Timetomove = 0;
    m.Resettimer = 3.5f;
    m.Timetomoveout = 1e9f;
  }

  Vec3 Local(Fraction f) const { return {size_ * (f.x - 0.5f), size_ * (0.5f - f.y), 0}; }

  ObjectRef Point(ObjectRef parent, Vec3 at) {
    ObjectRef p = w_.Create("Boss point");
    p->transform.SetParent(parent, false);
    p->transform.SetLocalPosition(at);
    return p;
  }
  ObjectRef Point(Fraction f) { return Point(boss, Local(f)); }

  // A turret on the parts, so it goes dark with the hull; its muzzle turns with it.
  ObjectRef Gun(Fraction base, Sprite sprite, float size) {
    ObjectRef g = w_.Create("Boss gun");
    g->transform.SetParent(parts, false);
    g->transform.SetLocalPosition(Local(base) + Vec3{0, 0, -0.1f});
    g->transform.SetRotation(-90);
    g->Add<SpriteRenderer>(std::move(sprite), Vec2{size, size});
    return g;
  }
  ObjectRef MuzzleOf(ObjectRef gun, float size) { return Point(gun, {size * 0.45f, 0, 0}); }

  void Flames(std::vector<Fraction> at, float width) {
    for (Fraction f : at) {
      ObjectRef flame = w_.Create("Boss flame");
      flame->transform.SetParent(parts, false);
      flame->transform.SetLocalPosition(Local(f) + Vec3{0, width * 0.4f, 0.1f});
      // The exhaust points up, away from the prow.
      flame->transform.SetRotation(180);
      flame->Add<SpriteRenderer>("flame", Vec2{width, width * 1.4f}).animation.flicker = 0.2f;
    }
  }

  ObjectRef boss;
  ObjectRef parts;

 private:
  World& w_;
  float size_;
};

// Adds the boss with its tuning, the life scaled by the wave's, and links it to its formation
// and its parts.
template <class B>
B& AddBoss(BossBuilder& bb, ObjectRef formation, float lifeFactor, EnemyDef def) {
  def.Life = static_cast<int>(std::lround(static_cast<float>(def.Life) * lifeFactor));
  def.Fire = BossExplosion();
  B& b = bb.boss->Add<B>(std::move(def));
  b.Fire2 = BossBlast();
  b.Mymanage = formation;
  b.Myparents = bb.parts;
  return b;
}

ObjectRef Dreadnought(World& w, ObjectRef formation, Vec2 offset, float life) {
  BossBuilder bb(w, "Dreadnought", "boss-dreadnought", 3.9f, formation, offset);
  Boss1& b = AddBoss<Boss1>(bb, formation, life, {.Life = 110, .Score = 300, .Shottime = 2.6f});
  b.Bullet = EnemyHeavyBullet();
  b.Rocket = EnemyRocket();
  b.targets = {bb.Point({0.5f, 0.93f}), bb.Point({0.25f, 0.705f}), bb.Point({0.75f, 0.705f}),
               bb.Point({0.15f, 0.35f}), bb.Point({0.85f, 0.35f})};
  bb.Flames({{0.32f, 0.07f}, {0.5f, 0.055f}, {0.68f, 0.07f}}, 0.45f);
  return bb.boss;
}

ObjectRef Warden(World& w, ObjectRef formation, Vec2 offset, float life) {
  constexpr float kGun = 1.15f;
  BossBuilder bb(w, "Warden", "boss-warden", 3.9f, formation, offset);
  Boss2& b = AddBoss<Boss2>(bb, formation, life, {.Life = 160, .Score = 450, .Shottime = 4});
  b.Bullet = EnemyHeavyBullet();
  b.Bullet2 = EnemyDart();
  b.Laser = BossLaser();
  b.Gun = bb.Gun({0.3f, 0.6f}, "boss-warden-gun", kGun);
  b.Gun2 = bb.Gun({0.7f, 0.6f}, "boss-warden-gun", kGun);
  b.targets = {bb.Point({0.5f, 0.93f}), bb.Point({0.37f, 0.9f}), bb.Point({0.63f, 0.9f}),
               bb.MuzzleOf(b.Gun, kGun), bb.Point({0.5f, 0.2f}), bb.MuzzleOf(b.Gun2, kGun)};
  bb.Flames({{0.36f, 0.04f}, {0.64f, 0.04f}}, 0.45f);
  return bb.boss;
}

ObjectRef Tyrant(World& w, ObjectRef formation, Vec2 offset, float life) {
  constexpr float kGun = 1.25f;
  BossBuilder bb(w, "Tyrant", "boss-tyrant", 4.4f, formation, offset);
  Boss3& b = AddBoss<Boss3>(bb, formation, life, {.Life = 230, .Score = 700, .Shottime = 4});
  // The burst fans out from the prongs: the right one down to the right, the left one left.
  b.Bulletright = EnemyAngledBullet(-70);
  b.Bulletleft = EnemyAngledBullet(-110);
  b.Rocket = EnemyRocket();
  b.Laser = BossLaser();
  b.Gun = bb.Gun({0.28f, 0.58f}, "boss-tyrant-gun", kGun);
  b.Gun2 = bb.Gun({0.72f, 0.58f}, "boss-tyrant-gun", kGun);
  b.targets = {bb.Point({0.5f, 0.93f}), bb.Point({0.66f, 0.97f}), bb.Point({0.34f, 0.97f}),
               bb.MuzzleOf(b.Gun, kGun), bb.Point({0.5f, 0.25f}), bb.MuzzleOf(b.Gun2, kGun)};
  bb.Flames({{0.38f, 0.05f}, {0.46f, 0.05f}, {0.54f, 0.05f}, {0.62f, 0.05f}}, 0.35f);
  return bb.boss;
}

}  // namespace

ObjectRef BuildBoss(World& world, BossKind kind, ObjectRef formation, Vec2 offset,
                    Tuning tuning) {
  const float life = tuning.life;
  switch (kind) {
    case BossKind::Dreadnought:
      return Dreadnought(world, formation, offset, life);
    case BossKind::Warden:
      return Warden(world, formation, offset, life);
    case BossKind::Tyrant:
      return Tyrant(world, formation, offset, life);
  }
  return {};
}

}  // namespace sw::content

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

// The kinds' own bosses first, then those of the later acts on the same mechanisms: quicker
// choices and streams, and more guns where the kind has guns. Their life and rhythm are set
// with tools/balance so that each level stays near the boss level five before it.
constexpr BossDesign kBosses[] = {
    {.key = "dreadnought", .kind = BossKind::Dreadnought, .name = "Dreadnought",
     .sprite = "boss-dreadnought", .gun = "", .theme = "boss", .life = 110, .score = 300,
     .shottime = 2.6f, .burstInterval = 0.15f, .streamInterval = 0.3f},
    {.key = "warden", .kind = BossKind::Warden, .name = "Warden", .sprite = "boss-warden",
     .gun = "boss-warden-gun", .theme = "boss", .life = 160, .score = 450, .shottime = 4,
     .burstInterval = 0.15f, .streamInterval = 0.1f},
    {.key = "tyrant", .kind = BossKind::Tyrant, .name = "Tyrant", .sprite = "boss-tyrant",
     .gun = "boss-tyrant-gun", .theme = "boss", .life = 230, .score = 700, .shottime = 4,
     .burstInterval = 0.15f, .streamInterval = 0.3f},
    {.key = "broadside", .kind = BossKind::Dreadnought, .name = "Broadside",
     .sprite = "boss-broadside", .gun = "", .theme = "boss-broadside", .life = 100,
     .score = 400, .shottime = 2.4f, .burstInterval = 0.13f, .streamInterval = 0.26f,
     .clearsShots = true},
    {.key = "castellan", .kind = BossKind::Warden, .name = "Castellan",
     .sprite = "boss-castellan", .gun = "boss-castellan-gun", .theme = "boss-castellan",
     .life = 175, .score = 550, .shottime = 3.4f, .burstInterval = 0.12f,
     .streamInterval = 0.08f, .turrets = 2, .lasers = 2, .clearsShots = true},
    {.key = "usurper", .kind = BossKind::Tyrant, .name = "Usurper", .sprite = "boss-usurper",
     .gun = "boss-usurper-gun", .theme = "boss-usurper", .life = 170, .score = 850,
     .shottime = 3.8f, .burstInterval = 0.14f, .streamInterval = 0.4f, .turrets = 4,
     .clearsShots = true},
};

// Adds the boss with its tuning, the life scaled by the wave's, and links it to its formation
// and its parts.
template <class B>
B& AddBoss(BossBuilder& bb, ObjectRef formation, float lifeFactor, const BossDesign& d) {
  EnemyDef def{.Life = d.life, .Score = d.score, .Shottime = d.shottime};
  def.Life = static_cast<int>(std::lround(static_cast<float>(def.Life) * lifeFactor));
  def.Fire = BossExplosion();
  B& b = bb.boss->Add<B>(std::move(def));
  b.Fire2 = BossBlast();
  if (d.clearsShots) b.Shotburst = ImpactSpark();
  b.Mymanage = formation;
  b.Myparents = bb.parts;
  b.Burstinterval = d.burstInterval;
  return b;
}

// The turret kinds' guns past the first two: a pair further out on the wings, and a second
// laser beside the first, which then moves off the centre line to the other side.
template <class B>
void MoreParts(BossBuilder& bb, B& b, const BossDesign& d, float gun, Fraction outer,
               float laserX) {
  if (d.turrets >= 4) {
    for (Fraction f : {outer, Fraction{1 - outer.x, outer.y}}) {
      ObjectRef g = bb.Gun(f, d.gun, gun * 0.8f);
      b.Moreguns.push_back(g);
      b.Moremuzzles.push_back(bb.MuzzleOf(g, gun * 0.8f));
    }
  }
  if (d.lasers >= 2) {
    b.targets[0]->transform.SetLocalPosition(bb.Local({0.5f - laserX, 0.93f}));
    b.Morelasers.push_back(bb.Point({0.5f + laserX, 0.93f}));
  }
}

ObjectRef Dreadnought(World& w, ObjectRef formation, Vec2 offset, float life,
                      const BossDesign& d) {
  BossBuilder bb(w, d.name, d.sprite, 3.9f, formation, offset);
  Boss1& b = AddBoss<Boss1>(bb, formation, life, d);
  b.Rocketinterval = d.streamInterval;
  b.Bullet = EnemyHeavyBullet();
  b.Rocket = EnemyRocket();
  b.targets = {bb.Point({0.5f, 0.93f}), bb.Point({0.25f, 0.705f}), bb.Point({0.75f, 0.705f}),
               bb.Point({0.15f, 0.35f}), bb.Point({0.85f, 0.35f})};
  bb.Flames({{0.32f, 0.07f}, {0.5f, 0.055f}, {0.68f, 0.07f}}, 0.45f);
  return bb.boss;
}

ObjectRef Warden(World& w, ObjectRef formation, Vec2 offset, float life, const BossDesign& d) {
  constexpr float kGun = 1.15f;
  BossBuilder bb(w, d.name, d.sprite, 3.9f, formation, offset);
  Boss2& b = AddBoss<Boss2>(bb, formation, life, d);
  b.Streaminterval = d.streamInterval;
  b.Bullet = EnemyHeavyBullet();
  b.Bullet2 = EnemyDart();
  b.Laser = BossLaser();
  b.Gun = bb.Gun({0.3f, 0.6f}, d.gun, kGun);
  b.Gun2 = bb.Gun({0.7f, 0.6f}, d.gun, kGun);
  b.targets = {bb.Point({0.5f, 0.93f}), bb.Point({0.37f, 0.9f}), bb.Point({0.63f, 0.9f}),
               bb.MuzzleOf(b.Gun, kGun), bb.Point({0.5f, 0.2f}), bb.MuzzleOf(b.Gun2, kGun)};
  MoreParts(bb, b, d, kGun, {0.12f, 0.42f}, 0.2f);
  bb.Flames({{0.36f, 0.04f}, {0.64f, 0.04f}}, 0.45f);
  return bb.boss;
}

ObjectRef Tyrant(World& w, ObjectRef formation, Vec2 offset, float life, const BossDesign& d) {
  constexpr float kGun = 1.25f;
  BossBuilder bb(w, d.name, d.sprite, 4.4f, formation, offset);
  Boss3& b = AddBoss<Boss3>(bb, formation, life, d);
  b.Streaminterval = d.streamInterval;
  // The burst fans out from the prongs: the right one down to the right, the left one left.
  b.Bulletright = EnemyAngledBullet(-70);
  b.Bulletleft = EnemyAngledBullet(-110);
  b.Rocket = EnemyRocket();
  b.Laser = BossLaser();
  b.Gun = bb.Gun({0.28f, 0.58f}, d.gun, kGun);
  b.Gun2 = bb.Gun({0.72f, 0.58f}, d.gun, kGun);
  b.targets = {bb.Point({0.5f, 0.93f}), bb.Point({0.66f, 0.97f}), bb.Point({0.34f, 0.97f}),
               bb.MuzzleOf(b.Gun, kGun), bb.Point({0.5f, 0.25f}), bb.MuzzleOf(b.Gun2, kGun)};
  MoreParts(bb, b, d, kGun, {0.1f, 0.4f}, 0.16f);
  bb.Flames({{0.38f, 0.05f}, {0.46f, 0.05f}, {0.54f, 0.05f}, {0.62f, 0.05f}}, 0.35f);
  return bb.boss;
}

}  // namespace

const BossDesign& KindBoss(BossKind kind) {
  for (const BossDesign& d : kBosses)
    if (d.kind == kind) return d;
  return kBosses[0];
}

const BossDesign* FindBoss(std::string_view key) {
  for (const BossDesign& d : kBosses)
    if (key == d.key) return &d;
  return nullptr;
}

std::span<const BossDesign> AllBosses() { return kBosses; }

ObjectRef BuildBoss(World& world, const BossDesign& design, ObjectRef formation, Vec2 offset,
                    Tuning tuning) {
  const float life = tuning.life;
  switch (design.kind) {
    case BossKind::Dreadnought:
      return Dreadnought(world, formation, offset, life, design);
    case BossKind::Warden:
      return Warden(world, formation, offset, life, design);
    case BossKind::Tyrant:
      return Tyrant(world, formation, offset, life, design);
  }
  return {};
}

}  // namespace sw::content

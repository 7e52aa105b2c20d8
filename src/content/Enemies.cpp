/*
 * Builds the ordinary enemies, either as members of a formation or as single enemies of a stream.
 * A formation enemy starts as a row of fixed values chosen by its kind; the builder scales a copy
 * by the wave's tuning, hangs it under the formation and fills in its shots and muzzles. A stream
 * enemy shares one simpler body and shooter, and each maker adds the component that moves it; the
 * path enemy is the exception, with one component for both. The stream makers return templates, so
 * their objects are created when the template runs, while BuildFormationEnemy creates its enemy at
 * once.
 */
#include "content/Enemies.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "content/Effects.h"
#include "content/Shots.h"
#include "enemies/Enemy.h"
#include "enemies/Enemy2.h"
#include "enemies/EnemyDef.h"
#include "enemies/MoveEnemy1.h"
#include "enemies/MoveEnemy2.h"
#include "enemies/Moveenemy3.h"
#include "enemies/Moveleftandright.h"
#include "flow/Vocabulary.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Sprite.h"
#include "platform/World.h"

namespace sw::content {
namespace {

// A formation enemy's kind: its body, its tuning before the wave's, and its firing pattern.
struct KindDef {
  const char* name;
  Sprite sprite;
  // Side of the square picture, in world units.
  float size;
  // Collider radius; in each kind it ends 0.1 inside the picture's edge, as 0.45 against half of
  // 1.1 for the Scout.
  float radius;
  // Life and Shottime are the values at tuning 1; BuildFormationEnemy scales a copy of them.
  EnemyDef enemy;  // the explosion aside
  bool randomfire;
  // The shots are kept as maker functions, so that the table builds no template for a kind that is
  // merely looked up. A null slot means the kind has no such shot.
  Template (*bullet)() = nullptr;
  Template (*bullet2)() = nullptr;
  Template (*bullet3)() = nullptr;
  Template (*laser)() = nullptr;
  // Offsets from the enemy's centre, negative y being its lower side. Their order here becomes the
  // order of the enemy's targets.
  std::vector<Vec2> muzzles;
};

// Makes a fresh KindDef on each call, so the caller may change what it gets. A new kind needs its
// own case here, or it falls through to the empty definition at the end.
KindDef Def(EnemyKind kind) {
  switch (kind) {
    case EnemyKind::Scout:
      return {.name = "Scout",
              .sprite = "enemy-scout",
              .size = 1.1f,
              .radius = 0.45f,
              .enemy = {.Life = 2, .Score = 10, .Shottime = 3},
              .randomfire = true,
              .bullet = EnemyLightBullet,
              .muzzles = {{0, -0.5f}}};
    case EnemyKind::Twin:
      return {.name = "Twin",
              .sprite = "enemy-twin",
              .size = 1.2f,
              .radius = 0.5f,
              .enemy = {.Life = 3, .Score = 15, .Shottime = 3},
              .randomfire = true,
              .bullet = EnemyLightBullet,
              .bullet2 = EnemyLightBullet,
              .muzzles = {{-0.35f, -0.45f}, {0.35f, -0.45f}}};
    case EnemyKind::Gunship:
      return {.name = "Gunship",
              .sprite = "enemy-gunship",
              .size = 1.5f,
              .radius = 0.65f,
              .enemy = {.Life = 6, .Score = 30, .Shottime = 3.5f},
              .randomfire = false,
              .bullet = EnemyHeavyBullet,
              .bullet2 = EnemyRocket,
              .bullet3 = EnemyHeavyBullet,
              .muzzles = {{-0.5f, -0.4f}, {0, -0.65f}, {0.5f, -0.4f}}};
    // The dart goes into the second slot and the first stays empty: the slot, not just the shot,
    // selects the firing pattern, so moving it to bullet would change how the kind fires.
    case EnemyKind::Doubler:
      return {.name = "Doubler",
              .sprite = "enemy-doubler",
              .size = 1.2f,
              .radius = 0.5f,
              .enemy = {.Life = 3, .Score = 15, .Shottime = 3},
              .randomfire = true,
              .bullet2 = EnemyDart,
              .muzzles = {{0, -0.55f}}};
    case EnemyKind::Burster:
      return {.name = "Burster",
              .sprite = "enemy-burster",
              .size = 1.4f,
              .radius = 0.6f,
              .enemy = {.Life = 5, .Score = 25, .Shottime = 3.5f},
              .randomfire = false,
              .bullet3 = EnemyLightBullet,
              .muzzles = {{0, -0.6f}}};
    case EnemyKind::Lancer:
      return {.name = "Lancer",
              .sprite = "enemy-lancer",
              .size = 1.4f,
              .radius = 0.6f,
              .enemy = {.Life = 5, .Score = 30, .Shottime = 4},
              .randomfire = true,
              .laser = EnemyLaser,
              .muzzles = {{0, -0.6f}}};
  }
  return {};
}

// Turns an unused slot into an empty template, so that a null maker is not called.
Template Set(Template (*make)()) {
  return make ? make() : Template();
}

int Scaled(int life, float factor) {
  return std::max(1, static_cast<int>(std::lround(static_cast<float>(life) * factor)));
}

// The parts that the formation, stream and path enemies share: the enemy tag, a square picture and
// a round collider.
ObjectRef BodyOf(World& w, const char* name, const Sprite& sprite, float size, float radius) {
  ObjectRef o = w.Create(name);
  o->SetTag(vocab::tag::Enemy);
  o->Add<SpriteRenderer>(sprite, Vec2{size, size});
  o->Add<CircleCollider>(radius);
  return o;
}

// An empty child object marking where shots start. It is placed in the parent's own space, so it
// follows the enemy as it moves.
ObjectRef MuzzleOf(World& w, ObjectRef parent, Vec2 at) {
  ObjectRef m = w.Create("Muzzle");
  m->transform.SetParent(parent, false);
  m->transform.SetLocalPosition({at.x, at.y, 0});
  return m;
}

// A stream enemy: the simpler kind, one shot from one muzzle.
ObjectRef BuildStreamEnemy(World& w, const char* name, const Sprite& sprite, Tuning tuning) {
  ObjectRef o = BodyOf(w, name, sprite, 1.1f, 0.45f);
  Enemy2& e = o->Add<Enemy2>(EnemyDef{.Life = Scaled(2, tuning.life),
                                      .Score = 10,
                                      .Shottime = 2.5f * tuning.fire,
                                      .Fire = Explosion()});
  // A default shot; Wandering replaces it after the build.
  e.Bullet = EnemyLightBullet();
  e.target = MuzzleOf(w, o, {0, -0.5f});
  return o;
}

}  // namespace

// Order matters in two places: the life and interval are scaled before the Enemy component takes
// them, and the fixed interval for quickened random fire is written afterwards, replacing the
// scaled one.
ObjectRef BuildFormationEnemy(World& w, EnemyKind kind, ObjectRef formation, Vec2 offset,
                              Tuning tuning, float phase) {
  const KindDef def = Def(kind);
  ObjectRef o = BodyOf(w, def.name, def.sprite, def.size, def.radius);
  o->transform.SetParent(formation, false);
  // Relative to the formation, so the member is carried along by its sweep.
  o->transform.SetLocalPosition({offset.x, offset.y, 0});
  EnemyDef tuned = def.enemy;
  tuned.Life = Scaled(tuned.Life, tuning.life);
  tuned.Shottime *= tuning.fire;
  tuned.Fire = kind == EnemyKind::Gunship ? BigExplosion() : Explosion();
  Enemy& e = o->Add<Enemy>(std::move(tuned));
  e.Bullet = Set(def.bullet);
  e.Bullet2 = Set(def.bullet2);
  e.Bullet3 = Set(def.bullet3);
  e.Laser = Set(def.laser);
  for (Vec2 m : def.muzzles) e.targets.push_back(MuzzleOf(w, o, m));
  e.Randomfire = def.randomfire;
  // Compares with exactly 1, so an untuned wave keeps its random fire.
  if (def.randomfire && tuning.fire != 1) {
    // A random interval is drawn between fixed bounds; quicker fire takes a fixed one instead,
    // spread over the members by their phase so that they do not fire in step.
    e.Randomfire = false;
    // At a fire factor of 0.8, phase 0 gives 2 s, phase 0.5 gives 2.6 s and phase 1 gives 3.2 s.
    e.Shottime = (2.5f + 1.5f * phase) * tuning.fire;
  }
  e.Mymanage = formation;
  return o;
}

namespace {

// A side stream enemy that wanders among the waypoints for `stay` s, then leaves.
Template Wandering(const char* name, const char* sprite, Template (*shot)(), float retarget,
                   float stay, Tuning tuning) {
  // Captures by value, since the template runs after this call has returned. The name and sprite
  // are captured as bare pointers, so callers must pass strings that live on, such as literals.
  return Template([=](World& w) {
    ObjectRef o = BuildStreamEnemy(w, name, sprite, tuning);
    o->Get<Enemy2>()->Bullet = shot();
    MoveEnemy2& m = o->Add<MoveEnemy2>();
    m.Timetomove = 0;
    m.Resettimer = retarget;
    m.Timetomoveout = stay;
    return o;
  });
}

}  // namespace

Template SideStreamEnemy(Tuning tuning) {
  return Wandering("Wanderer", "enemy-wanderer", EnemyLightBullet, 1.5f, 7, tuning);
}

// Drawn like the path enemy, the other dart thrower.
Template SeekerEnemy(Tuning tuning) {
  return Wandering("Seeker", "enemy-pathfinder", EnemyDart, 1.8f, 8, tuning);
}

// Takes its life, score, blast and shot on the movement component itself, with no Enemy or Enemy2
// beside it. Of the tuning, the life factor is what applies here.
Template PathEnemy(Tuning tuning) {
  return Template([tuning](World& w) {
    ObjectRef o = BodyOf(w, "Pathfinder", "enemy-pathfinder", 1.2f, 0.5f);
    MoveEnemy1& e = o->Add<MoveEnemy1>();
    e.Bullet = EnemyDart();
    e.target = MuzzleOf(w, o, {0, -0.55f});
    e.Life = Scaled(2, tuning.life);
    e.Score = 20;
    e.Fire = Explosion();
    return o;
  });
}

// Life, score and fire come from the shared stream enemy; the values below concern its movement
// alone.
Template TopStreamEnemy(Tuning tuning) {
  return Template([tuning](World& w) {
    ObjectRef o = BuildStreamEnemy(w, "Swinger", "enemy-swinger", tuning);
    Moveleftandright& m = o->Add<Moveleftandright>();
    m.Speed = 4;
    m.SpeedDown = 2.2f;
    m.Right = true;
    m.Return = 2.5f;
    return o;
  });
}

// Built like the swinging enemy, with a different movement component.
Template DiverEnemy(Tuning tuning) {
  return Template([tuning](World& w) {
    ObjectRef o = BuildStreamEnemy(w, "Diver", "enemy-diver", tuning);
    Moveenemy3& m = o->Add<Moveenemy3>();
    m.Speed = 3;
    m.Timer = 1.2f;
    return o;
  });
}

}  // namespace sw::content

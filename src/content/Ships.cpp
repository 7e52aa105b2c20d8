#include "content/Ships.h"

#include <string>

#include "content/Effects.h"
#include "content/Shots.h"
#include "flow/Rules.h"
#include "flow/Vocabulary.h"
#include "input/Flight.h"
#include "platform/Physics.h"
#include "platform/World.h"
#include "player/Player.h"

namespace sw::content {
namespace {

struct ShipDef {
  Sprite sprite;
  Sprite banking;
  Vec2 size;
  Vec2 collider;
  float speed;    // follow rate per second
  float damage1;  // light hit
  float damage2;  // heavy hit
  float shottime;
  std::array<Vec2, 3> muzzles;  // left, centre, right
  bool darts = false;           // gun level 3 fires darts from the sides
};

// Each bought ship is a little better in one way: faster steering, tougher hull or quicker guns.
const ShipDef kShips[] = {  // not constexpr: its sprite names are strings
    {.sprite = "ship1", .banking = "ship1-bank", .size = {1.5f, 1.5f}, .collider = {0.7f, 0.9f},
     .speed = 7, .damage1 = 10, .damage2 = 20, .shottime = 0.2f,
     .muzzles = {Vec2{-0.42f, 0.25f}, Vec2{0, 0.75f}, Vec2{0.42f, 0.25f}}},
    {.sprite = "ship2", .banking = "ship2-bank", .size = {1.5f, 1.5f}, .collider = {0.75f, 0.9f},
     .speed = 8.5f, .damage1 = 9, .damage2 = 18, .shottime = 0.19f,
     .muzzles = {Vec2{-0.5f, 0.3f}, Vec2{0, 0.75f}, Vec2{0.5f, 0.3f}}},
    {.sprite = "ship3", .banking = "ship3-bank", .size = {1.6f, 1.6f}, .collider = {0.9f, 0.7f},
     .speed = 7.5f, .damage1 = 8, .damage2 = 16, .shottime = 0.18f,
     .muzzles = {Vec2{-0.6f, 0.1f}, Vec2{0, 0.6f}, Vec2{0.6f, 0.1f}}},
    {.sprite = "ship4", .banking = "ship4-bank", .size = {1.5f, 1.5f}, .collider = {0.55f, 1.0f},
     .speed = 10, .damage1 = 9, .damage2 = 18, .shottime = 0.16f,
     .muzzles = {Vec2{-0.35f, 0.3f}, Vec2{0, 0.8f}, Vec2{0.35f, 0.3f}}},
    {.sprite = "ship5", .banking = "ship5-bank", .size = {1.7f, 1.7f}, .collider = {0.95f, 0.85f},
     .speed = 8, .damage1 = 6, .damage2 = 12, .shottime = 0.15f,
     .muzzles = {Vec2{-0.65f, 0.2f}, Vec2{0, 0.7f}, Vec2{0.65f, 0.2f}}, .darts = true},
};

Template MakeShip(const ShipDef& def) {
  return Template([def](World& w) {
    ObjectRef o = w.Create("Ship " + def.sprite);
    o->SetTag(vocab::tag::Player);
    o->Add<SpriteRenderer>(def.sprite, def.size);
    o->Add<BoxCollider>(def.collider);
    ObjectRef flame = w.Create("Engine flame");
    flame->transform.SetParent(o, false);
    flame->transform.SetLocalPosition({0, -0.78f, 0.1f});
    flame->Add<SpriteRenderer>("flame", Vec2{0.45f, 0.6f}).animation.flicker = 0.15f;

    Player& p = o->Add<Player>();
    if (def.darts) {
      p.Bullet = {PlayerBullet(), PlayerDart(96), PlayerDart(84)};
    } else {
      p.Bullet = {PlayerBullet(), PlayerBulletLeft(), PlayerBulletRight()};
    }
    p.Starbullet = StarShell();
    p.Myrocket = PlayerRocket();
    p.Speed = def.speed;
    p.Damage1 = def.damage1;
    p.Damage2 = def.damage2;
    p.Shottime = def.shottime;
    p.Playersprite = {def.sprite, def.banking};
    p.Fire = BigExplosion();
    o->Add<Flight>();  // after the Player, whose steering it takes over
    for (std::size_t i = 0; i < def.muzzles.size(); ++i) {
      ObjectRef m = w.Create("Muzzle " + std::to_string(i));
      m->transform.SetParent(o, false);
      m->transform.SetLocalPosition({def.muzzles[i].x, def.muzzles[i].y, 0});
      p.Targets[i] = m;
    }
    return o;
  });
}

}  // namespace

std::array<Template, rules::kShips + 1> ShipTemplates() {
  std::array<Template, rules::kShips + 1> ships;
  for (std::size_t i = 0; i < std::size(kShips); ++i) ships[i + 1] = MakeShip(kShips[i]);
  return ships;
}

std::array<Sprite, rules::kShips + 1> ShipSprites() {
  std::array<Sprite, rules::kShips + 1> sprites;
  for (int i = 1; i <= rules::kShips; ++i)
    sprites[static_cast<std::size_t>(i)] = "ship" + std::to_string(i);
  return sprites;
}

}  // namespace sw::content

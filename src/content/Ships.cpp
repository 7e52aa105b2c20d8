/*
 * Turns one table of ship definitions into what other code needs: spawnable templates, bare
 * traits, relative ratings and a hash. The table counts from 0 while ships are numbered from 1, so
 * the functions that read it shift the index by one and leave entry 0 of their results at its
 * default. A change to a ship's numbers in the table reaches its template, its traits and its hash
 * together.
 */
#include "content/Ships.h"

#include <algorithm>
#include <string>

#include "content/Effects.h"
#include "content/Shots.h"
#include "flow/Rules.h"
#include "flow/Vocabulary.h"
#include "input/Flight.h"
#include "platform/GameObject.h"
#include "platform/Hash.h"
#include "platform/Physics.h"
#include "platform/World.h"
#include "player/Player.h"

namespace sw::content {
namespace {

// ShipHash adds each of these members by hand, so a new one here or in ShipTraits goes unnoticed
// by the hash until it is added there too.
struct ShipDef {
  Sprite sprite;
  Sprite banking;
  Vec2 size;
  Vec2 collider;
  ShipTraits traits;
  std::array<Vec2, 3> muzzles;  // left, centre, right
};

// Each bought ship is a little better in one way: faster steering, tougher hull or quicker guns.
const ShipDef kShips[] = {  // not constexpr: its sprite names are strings
    {.sprite = "ship1", .banking = "ship1-bank", .size = {1.5f, 1.5f}, .collider = {0.7f, 0.9f},
     .traits = {.speed = 7, .damage1 = 10, .damage2 = 20, .shottime = 0.2f},
     .muzzles = {Vec2{-0.42f, 0.25f}, Vec2{0, 0.75f}, Vec2{0.42f, 0.25f}}},
    {.sprite = "ship2", .banking = "ship2-bank", .size = {1.5f, 1.5f}, .collider = {0.75f, 0.9f},
     .traits = {.speed = 8.5f, .damage1 = 9, .damage2 = 18, .shottime = 0.19f},
     .muzzles = {Vec2{-0.5f, 0.3f}, Vec2{0, 0.75f}, Vec2{0.5f, 0.3f}}},
    {.sprite = "ship3", .banking = "ship3-bank", .size = {1.6f, 1.6f}, .collider = {0.9f, 0.7f},
     .traits = {.speed = 7.5f, .damage1 = 8, .damage2 = 16, .shottime = 0.18f},
     .muzzles = {Vec2{-0.6f, 0.1f}, Vec2{0, 0.6f}, Vec2{0.6f, 0.1f}}},
    {.sprite = "ship4", .banking = "ship4-bank", .size = {1.5f, 1.5f}, .collider = {0.55f, 1.0f},
     .traits = {.speed = 10, .damage1 = 7, .damage2 = 14, .shottime = 0.16f},
     .muzzles = {Vec2{-0.35f, 0.3f}, Vec2{0, 0.8f}, Vec2{0.35f, 0.3f}}},
    {.sprite = "ship5", .banking = "ship5-bank", .size = {1.7f, 1.7f}, .collider = {0.95f, 0.85f},
     .traits = {.speed = 8, .damage1 = 6.5f, .damage2 = 13, .shottime = 0.15f, .darts = true},
     .muzzles = {Vec2{-0.65f, 0.2f}, Vec2{0, 0.7f}, Vec2{0.65f, 0.2f}}},
};

// The definition is captured by value, so the template carries its own copy. The objects and the
// shot templates are made each time the template runs.
Template MakeShip(const ShipDef& def) {
  return Template([def](World& w) {
    ObjectRef o = w.Create("Ship " + def.sprite);
    o->SetTag(vocab::tag::Player);
    o->Add<SpriteRenderer>(def.sprite, def.size);
    o->Add<BoxCollider>(def.collider);
    ObjectRef flame = w.Create("Engine flame");
    flame->transform.SetParent(o, false);
    // Just past the hull's lower edge: a ship 1.5 high ends at -0.75.
    flame->transform.SetLocalPosition({0, -0.78f, 0.1f});
    flame->Add<SpriteRenderer>("flame", Vec2{0.45f, 0.6f}).animation.flicker = 0.15f;

    Player& p = o->Add<Player>();
    const ShipTraits& t = def.traits;
    if (t.darts) {
      // The order here is centre, left, right, while `muzzles` runs left, centre, right. The darts
      // use the same headings as the bullets they replace: 96 leans left of straight up, 84 leans
      // right.
      p.Bullet = {PlayerBullet(), PlayerDart(96), PlayerDart(84)};
    } else {
      p.Bullet = {PlayerBullet(), PlayerBulletLeft(), PlayerBulletRight()};
    }
    p.Starbullet = StarShell();
    p.Myrocket = PlayerRocket();
    p.Speed = t.speed;
    p.Damage1 = t.damage1;
    p.Damage2 = t.damage2;
    p.Shottime = t.shottime;
    p.Playersprite = {def.sprite, def.banking};
    p.Fire = BigExplosion();
    o->Add<Flight>();  // after the Player, whose steering it takes over
    // The muzzles are children of the ship, so they move with it. Their order in the table becomes
    // the order of `Targets`.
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

// Two constants share a name: rules::kShips is the number of ships, the local kShips the table.
// The table may be shorter, which leaves the last templates empty, but a longer one would write
// past the array.
std::array<Template, rules::kShips + 1> ShipTemplates() {
  std::array<Template, rules::kShips + 1> ships;
  for (std::size_t i = 0; i < std::size(kShips); ++i) ships[i + 1] = MakeShip(kShips[i]);
  return ships;
}

std::array<ShipTraits, rules::kShips + 1> ShipTraitsTable() {
  std::array<ShipTraits, rules::kShips + 1> traits;
  for (std::size_t i = 0; i < std::size(kShips); ++i) traits[i + 1] = kShips[i].traits;
  return traits;
}

std::array<ShipRating, rules::kShips + 1> RateShips(
    const std::array<ShipTraits, rules::kShips + 1>& ships) {
  // A hull's life is how many hits it takes: the same full life over what one hit costs.
  auto toughness = [](const ShipTraits& t) { return t.damage1 > 0 ? 1 / t.damage1 : 0; };
  // Entries without traits hold zeros. They rate 0 instead of dividing by zero, and so never
  // become the best.
  auto fireRate = [](const ShipTraits& t) { return t.shottime > 0 ? 1 / t.shottime : 0; };
  float toughest = 0, quickest = 0;
  for (std::size_t i = 1; i < ships.size(); ++i) {
    toughest = std::max(toughest, toughness(ships[i]));
    quickest = std::max(quickest, fireRate(ships[i]));
  }
  std::array<ShipRating, rules::kShips + 1> ratings;
  for (std::size_t i = 1; i < ships.size(); ++i) {
    // If no ship has a usable value the best stays 0, and every rating is then 0.
    ratings[i].life = toughest > 0 ? toughness(ships[i]) / toughest : 0;
    ratings[i].guns = quickest > 0 ? fireRate(ships[i]) / quickest : 0;
    ratings[i].darts = ships[i].darts;
  }
  return ratings;
}

std::uint64_t ShipHash(int ship) {
  // Checked before the subtraction below, which would otherwise index outside the table for ship
  // 0.
  if (ship < 1 || ship > static_cast<int>(std::size(kShips))) return 0;
  const ShipDef& d = kShips[static_cast<std::size_t>(ship - 1)];
  Hasher h;
  h.Add(d.sprite).Add(d.banking).Add(d.size.x).Add(d.size.y).Add(d.collider.x).Add(d.collider.y);
  h.Add(d.traits.speed).Add(d.traits.damage1).Add(d.traits.damage2).Add(d.traits.shottime);
  h.Add(d.traits.darts);
  for (const Vec2 m : d.muzzles) h.Add(m.x).Add(m.y);
  return h.Value();
}

// The names are built from the ship's number and not read from the table, so renaming a sprite
// there does not change the picture here.
std::array<Sprite, rules::kShips + 1> ShipSprites() {
  std::array<Sprite, rules::kShips + 1> sprites;
  for (int i = 1; i <= rules::kShips; ++i)
    sprites[static_cast<std::size_t>(i)] = "ship" + std::to_string(i);
  return sprites;
}

}  // namespace sw::content

#include "app/Pilot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "flow/Manage.h"
#include "flow/Vocabulary.h"
#include "platform/World.h"
#include "player/Player.h"
#include "projectiles/Guidedbullet.h"
#include "projectiles/Movebullets.h"
#include "projectiles/Rocket.h"

namespace sw {
namespace {

constexpr float kShipY = -7.0f;  // where the pilot keeps the ship
constexpr float kFieldHalfWidth = 5.0f;
constexpr float kCandidateStep = 0.25f;
constexpr float kHorizon = 1.6f;  // seconds of bullet flight looked ahead

}  // namespace

std::vector<Pilot::Threat> Pilot::Threats() const {
  const World& world = world_;
  std::vector<Threat> threats;
  for (std::string_view tag :
       {vocab::tag::Enemybullet1, vocab::tag::Enemybullet2, vocab::tag::Enemyrocket}) {
    for (const ObjectRef& o : world.FindAllWithTag(tag)) {
      const Transform& t = o->transform;
      Vec2 velocity;
      if (const auto* b = bullets_.Get(*o))
        velocity = RotateDegrees({b->Speed, 0}, t.Rotation());
      if (const auto* r = rockets_.Get(*o)) velocity = RotateDegrees({r->Speed, 0}, t.Rotation());
      if (const auto* g = guided_.Get(*o))
        velocity = RotateDegrees({g->Speed, 0}, t.Rotation());
      threats.push_back(
          {t.Position().xy(), velocity, tag == vocab::tag::Enemybullet1 ? 0.25f : 0.35f});
    }
  }
  return threats;
}

float Pilot::ChooseX(Vec2 ship) const {
  const std::vector<Threat> threats = Threats();

  // The target: a bonus item when one is near, else the enemy nearest the ship across.
  std::optional<float> goal;
  for (std::string_view tag :
       {vocab::tag::Life, vocab::tag::Gun, vocab::tag::Star, vocab::tag::Rocket})
    for (const ObjectRef& o : world_.FindAllWithTag(tag)) {
      const Vec3 p = o->transform.Position();
      if (p.y < 5 && p.y > ship.y - 0.5f &&
          (!goal || std::abs(p.x - ship.x) < std::abs(*goal - ship.x)))
        goal = p.x;
    }
  std::vector<Vec2> enemies;
  for (const ObjectRef& o : world_.FindAllWithTag(vocab::tag::Enemy))
    enemies.push_back(o->transform.Position().xy());
  if (!goal) {
    for (Vec2 e : enemies)
      if (e.y < 7.5f && e.y > ship.y + 2 &&
          (!goal || std::abs(e.x - ship.x) < std::abs(*goal - ship.x)))
        goal = e.x;
  }
  std::vector<float> lasers;
  for (const ObjectRef& o : world_.FindAllWithTag(vocab::tag::Enemylaser))
    lasers.push_back(o->transform.Position().x);

  // What a threat does to a candidate depends on the candidate only through its x: work out
  // once where each threat crosses the ship's line, and drop those that never get there inside
  // the horizon. The kept ones stay in order, so every cost adds up exactly as before.
  struct Crossing {
    float arrival;
    float bx;
    float radius;
  };
  std::vector<Crossing> crossings;
  crossings.reserve(threats.size());
  for (const Threat& t : threats) {
    if (t.velocity.y >= -0.1f) continue;
    const float arrival = (t.position.y - ship.y) / -t.velocity.y;
    if (arrival < -0.15f || arrival > kHorizon) continue;
    crossings.push_back({arrival, t.position.x + t.velocity.x * arrival, t.radius});
  }

  // Only enemies at the ship's height block a candidate; which ones they are does not depend on
  // the candidate.
  std::vector<float> lowEnemies;
  for (Vec2 e : enemies)
    if (e.y < ship.y + 2.5f && e.y > ship.y - 1.5f) lowEnemies.push_back(e.x);

  float bestX = ship.x;
  float bestCost = std::numeric_limits<float>::max();
  for (float x = -kFieldHalfWidth; x <= kFieldHalfWidth + 1e-3f; x += kCandidateStep) {
    float cost = 0.15f * std::abs(x - ship.x);
    if (goal) cost += 0.8f * std::abs(x - *goal);
    for (float lx : lasers)
      if (std::abs(lx - x) < 1.0f) cost += 500;
    for (float ex : lowEnemies)
      if (std::abs(ex - x) < 1.4f) cost += 300;
    // The ship needs time to get there: threats along the way count too.
    const float travel = std::abs(x - ship.x) / 7.0f;
    const float low = std::min(ship.x, x) - 0.6f, high = std::max(ship.x, x) + 0.6f;
    for (const Crossing& c : crossings) {
      const float miss = std::abs(c.bx - x) - c.radius;
      if (miss < 0.75f) cost += 80 * (0.75f - miss) / (std::max(c.arrival, 0.0f) + 0.2f);
      if (c.arrival < travel && low < c.bx && c.bx < high) cost += 20;
    }
    if (cost < bestCost) {
      bestCost = cost;
      bestX = x;
    }
  }
  return bestX;
}

void Pilot::Gather(InputFrame& frame) {
  inner_.Gather(frame);
  const Ref<Manage> manage = FindManage(world_);
  const ObjectRef ship = world_.Find(vocab::name::Player);
  const Player* player = ship ? ship->Get<Player>() : nullptr;
  const bool flying = manage && manage->Targetposition && player && !player->Moveup;
  const Vec2 screenSize = world_.ScreenSize();

  // Another finger (a script's tap) may have ended the press.
  if (pressing_ && !world_.PointerDown()) pressing_ = false;
  if (pressing_ && (!flying || manage->Targetposition != area_)) {
    frame.pointer.push_back({PointerEvent::Kind::Up, world_.PointerScreen()});
    pressing_ = false;
    return;
  }
  if (!flying) return;
  const Ref<Camera> camera = world_.MainCamera();
  if (!camera) return;

  const Vec2 at = ship->transform.Position().xy();
  const Vec2 finger{ChooseX(at), kShipY - 1};
  Vec2 screen = camera->WorldToScreen({finger.x, finger.y, 0});
  screen.x = std::clamp(screen.x, 0.0f, screenSize.x - 1);
  screen.y = std::clamp(screen.y, 0.0f, screenSize.y - 1);
  if (!pressing_) {
    frame.pointer.push_back({PointerEvent::Kind::Down, screen});
    pressing_ = true;
    area_ = manage->Targetposition;
  } else {
    frame.pointer.push_back({PointerEvent::Kind::Move, screen});
  }
}

}  // namespace sw

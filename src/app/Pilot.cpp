#include "app/Pilot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "flow/Manage.h"
#include "flow/Rules.h"
#include "flow/Vocabulary.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "player/Player.h"
#include "prefs/Choices.h"
#include "projectiles/Guidedbullet.h"
#include "projectiles/Movebullets.h"
#include "projectiles/Rocket.h"

namespace sw {
namespace {

constexpr float kShipY = -7.0f;  // where the pilot keeps the ship
constexpr float kFieldHalfWidth = 5.0f;
constexpr float kCandidateStep = 0.25f;
constexpr float kHorizon = 1.6f;  // seconds of bullet flight looked ahead

// The tags the pilot looks at, interned once.
struct Tags {
  Tag shots[3] = {Tag::Of(vocab::tag::Enemybullet1), Tag::Of(vocab::tag::Enemybullet2),
                  Tag::Of(vocab::tag::Enemyrocket)};
  Tag bonuses[4] = {Tag::Of(vocab::tag::Life), Tag::Of(vocab::tag::Gun), Tag::Of(vocab::tag::Star),
                    Tag::Of(vocab::tag::Rocket)};
  Tag enemy = Tag::Of(vocab::tag::Enemy);
  Tag laser = Tag::Of(vocab::tag::Enemylaser);
};
const Tags& PilotTags() {
  static const Tags tags;
  return tags;
}

}  // namespace

void Pilot::FindThreats() const {
  threats_.clear();
  const Tags& tags = PilotTags();
  for (const Tag tag : tags.shots) {
    const float radius = tag == tags.shots[0] ? 0.25f : 0.35f;
    world_.ForEachWithTag(tag, [&](GameObject& o) {
      const Transform& t = o.transform;
      // The mover that drives it (a dart, then a rocket, then a plain bullet, should one carry
      // more than one).
      std::optional<float> speed;
      if (const auto* g = guided_.Get(o))
        speed = g->Speed;
      else if (const auto* r = rockets_.Get(o))
        speed = r->Speed;
      else if (const auto* b = bullets_.Get(o))
        speed = b->Speed;
      const Vec2 velocity = speed ? RotateDegrees({*speed, 0}, t.Rotation()) : Vec2{};
      threats_.push_back({t.Position().xy(), velocity, radius});
    });
  }
}

float Pilot::ChooseX(Vec2 ship) const {
  FindThreats();
  const Tags& tags = PilotTags();

  // The target: a bonus item when one is near, else the enemy nearest the ship across.
  std::optional<float> goal;
  for (const Tag tag : tags.bonuses)
    world_.ForEachWithTag(tag, [&](GameObject& o) {
      const Vec3 p = o.transform.Position();
      if (p.y < 5 && p.y > ship.y - 0.5f &&
          (!goal || std::abs(p.x - ship.x) < std::abs(*goal - ship.x)))
        goal = p.x;
    });
  enemies_.clear();
  world_.ForEachWithTag(tags.enemy,
                        [&](GameObject& o) { enemies_.push_back(o.transform.Position().xy()); });
  if (!goal) {
    for (Vec2 e : enemies_)
      if (e.y < rules::field::kShotTop && e.y > ship.y + 2 &&
          (!goal || std::abs(e.x - ship.x) < std::abs(*goal - ship.x)))
        goal = e.x;
  }
  lasers_.clear();
  world_.ForEachWithTag(tags.laser,
                        [&](GameObject& o) { lasers_.push_back(o.transform.Position().x); });

  // What a threat does to a candidate depends on the candidate only through its x: work out
  // once where each threat crosses the ship's line, and drop those that never get there inside
  // the horizon. The kept ones stay in order, so every cost adds up exactly as before.
  crossings_.clear();
  for (const Threat& t : threats_) {
    if (t.velocity.y >= -0.1f) continue;
    const float arrival = (t.position.y - ship.y) / -t.velocity.y;
    if (arrival < -0.15f || arrival > kHorizon) continue;
    crossings_.push_back({arrival, t.position.x + t.velocity.x * arrival, t.radius});
  }

  // Only enemies at the ship's height block a candidate; which ones they are does not depend on
  // the candidate.
  lowEnemies_.clear();
  for (Vec2 e : enemies_)
    if (e.y < ship.y + 2.5f && e.y > ship.y - 1.5f) lowEnemies_.push_back(e.x);

  // The candidates left to right, with what they cost before the threats.
  candidates_.clear();
  for (float x = -kFieldHalfWidth; x <= kFieldHalfWidth + 1e-3f; x += kCandidateStep) {
    float cost = 0.15f * std::abs(x - ship.x);
    if (goal) cost += 0.8f * std::abs(x - *goal);
    for (float lx : lasers_)
      if (std::abs(lx - x) < 1.0f) cost += 500;
    for (float ex : lowEnemies_)
      if (std::abs(ex - x) < 1.4f) cost += 300;
    // The ship needs time to get there: threats along the way count too.
    const float low = std::min(ship.x, x) - 0.6f, high = std::max(ship.x, x) + 0.6f;
    candidates_.push_back({x, cost, std::abs(x - ship.x) / 7.0f, low, high});
  }

  // Then threat by threat, each over the candidates it can matter to: every candidate's cost
  // still adds up in the order it always did, so the choice is the same to the last bit.
  const int last = static_cast<int>(candidates_.size()) - 1;
  const float farthest = std::max(candidates_.front().travel, candidates_.back().travel);
  auto index = [&](float v) {  // the candidate at v or just left of it, a step of slack each side
    const float i = std::floor((v + kFieldHalfWidth) / kCandidateStep);
    return static_cast<int>(std::clamp(i, -2.0f, static_cast<float>(last + 2)));
  };
  for (const Crossing& c : crossings_) {
    if (!std::isfinite(c.bx)) continue;  // adds nothing anywhere
    const float reach = c.radius + 0.75f;
    int lo = index(c.bx - reach) - 1, hi = index(c.bx + reach) + 1;
    // A threat the ship would pass under on the way counts for every candidate beyond it.
    if (c.arrival < farthest) {
      if (c.bx >= ship.x + 0.6f) {
        hi = last;
      } else if (c.bx <= ship.x - 0.6f) {
        lo = 0;
      } else {
        lo = 0;
        hi = last;
      }
    }
    lo = std::max(lo, 0);
    hi = std::min(hi, last);
    const float soon = std::max(c.arrival, 0.0f) + 0.2f;
    for (int i = lo; i <= hi; ++i) {
      Candidate& k = candidates_[static_cast<std::size_t>(i)];
      const float miss = std::abs(c.bx - k.x) - c.radius;
      if (miss < 0.75f) k.cost += 80 * (0.75f - miss) / soon;
      if (c.arrival < k.travel && k.low < c.bx && c.bx < k.high) k.cost += 20;
    }
  }

  float bestX = ship.x;
  float bestCost = std::numeric_limits<float>::max();
  for (const Candidate& k : candidates_)
    if (k.cost < bestCost) {
      bestCost = k.cost;
      bestX = k.x;
    }
  return bestX;
}

void Pilot::Gather(InputFrame& frame) {
  inner_.Gather(frame);
  const Ref<Manage> manage = FindManage(world_);
  const ObjectRef ship = world_.Find(vocab::name::Player);
  const Player* player = ship ? ship->Get<Player>() : nullptr;
  const bool flying = manage && manage->Targetposition && player && !manage->Moveup;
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
  // Under the ship by the player's finger gap, as a finger would be.
  const Vec2 finger{ChooseX(at), kShipY - prefs::FingerLift(world_.GetSettings())};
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

#pragma once

#include <array>
#include <functional>

#include "flow/Rules.h"
#include "platform/Component.h"
#include "platform/Sprite.h"
#include "platform/Template.h"

namespace sw {

class Manage;

// The launch object of a level: resets the level's state, plays the level music, climbs into
// view and at y = -5 hands over to the level director and the real ship.
class Startgame : public Component {
 public:
  float Speed = 3;
  std::array<sw::Sprite, rules::kShips + 1> Sprite;  // indexed by ship number; entry 0 unused

  void Start() override;
  void Update() override;

 private:
  Ref<Manage> manage;
  Ref<SpriteRenderer> shipSprite;
  bool noPlan = false;  // the level has no director: the menu is on its way

 public:
  std::array<Template, rules::kShips + 1> Players;       // indexed by ship number
  std::array<Template, rules::kLevels + 1> Managelevel;  // indexed by level number
  std::array<ObjectRef, rules::kShips + 1> Fireparticle;
  // Run first thing at `Start`: the scene hides the banner through it, since the ad controller
  // lives above flow/.
  std::function<void()> Hidebanner;
};

}  // namespace sw

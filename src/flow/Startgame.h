#pragma once

#include <array>
#include <functional>

#include "platform/Component.h"
#include "platform/Sprite.h"
#include "platform/Template.h"

namespace sw {

class Manage;

// The launch object of a level: resets the level's state, plays the level music, climbs into
// view and at y = -5 hands over to the level director and the real ship.
class Startgame : public Component {
 public:
  static constexpr std::size_t kShips = 5;
  static constexpr std::size_t kLevels = 30;

  float Speed = 3;
  std::array<sw::Sprite, kShips + 1> Sprite;  // indexed by ship number; entry 0 unused

  void Start() override;
  void Update() override;

 private:
  Ref<Manage> manage;
  Ref<SpriteRenderer> shipSprite;
  bool noPlan = false;  // the level has no director: the menu is on its way

 public:
  std::array<Template, kShips + 1> Players;      // indexed by ship number
  std::array<Template, kLevels + 1> Managelevel; // indexed by level number
  std::array<ObjectRef, kShips + 1> Fireparticle;
  // Run first thing at `Start`: the scene hides the banner through it, since the ad controller
  // lives above flow/.
  std::function<void()> Hidebanner;
};

}  // namespace sw

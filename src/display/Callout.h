#pragma once

// A word shown for a moment where something happened in the field (a bonus taken, and what it
// does): it rises a little and fades, drawn over the field in screen space.

#include <string>

#include "platform/Component.h"
#include "platform/Math.h"

namespace sw {

struct Contact;

class Callout : public Component {
 public:
  static constexpr float kSeconds = 1.1f;
  static constexpr float kRise = 1.4f;  // world units over its life

  Vec3 at;  // where it started, in the world

  void Update() override;

 private:
  float age_ = 0;
};

// Shows `text` at `at` in the world.
void ShowCallout(World& world, Vec3 at, std::string text);

// On a bonus item: says what it gives when the ship takes it.
class PickupName : public Component {
 public:
  PickupName() = default;
  explicit PickupName(std::string says) : name(std::move(says)) {}
  std::string name;
  void ContactBegin(const Contact& contact) override;
};

}  // namespace sw

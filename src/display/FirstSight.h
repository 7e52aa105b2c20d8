#pragma once

// A bonus item's introduction: the first time a player sees an item of its kind come into the
// open field, its name (the words its pickup callout says) floats beside it for a moment. The
// kind's stored flag is set as it shows, so each kind names itself once, for good.

#include <string>

#include "platform/Component.h"
#include "platform/Handle.h"

namespace sw {

// On a bonus item.
class FirstSight : public Component {
 public:
  FirstSight() = default;
  FirstSight(std::string says, std::string flag)
      : name(std::move(says)), seenKey(std::move(flag)) {}

  std::string name;
  std::string seenKey;  // progress/Teaching.h

  void Update() override;

 private:
  bool looked_ = false;  // it has come into view, named or not
};

// The name beside its item: it keeps by the item as it falls, drifts up a little and fades, and
// goes with the item, since a taken item's callout says the same words where it was.
class ItemName : public Component {
 public:
  static constexpr float kSeconds = 1.8f;
  static constexpr float kRise = 0.6f;  // world units over its life
  static constexpr float kGap = 0.8f;   // from the item's centre to the words, in world units

  ObjectRef item;

  void Update() override;
  // Where the words stand for the item at `life` (0 to 1) of the way through.
  void Place(float life);

 private:
  float age_ = 0;
};

// Names `item` with `text`, on the side of it towards the middle of the field.
ObjectRef ShowItemName(World& world, ObjectRef item, std::string text);

}  // namespace sw

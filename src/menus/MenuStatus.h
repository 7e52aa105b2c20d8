#pragma once

#include <array>

#include "flow/Rules.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Sprite.h"

namespace sw {

class Image;
class Manage;
class Text;

// The main menu's corner: the gem balance and the ship that will fly, kept up to date.
class MenuStatus : public Component {
 public:
  Ref<Text> gems;
  Ref<Image> ship;
  Ref<Text> shipName;
  std::array<Sprite, rules::kShips + 1> shipSprites;  // by ship number

  void Start() override;
  void Update() override;

 private:
  Ref<Manage> manage;
};

}  // namespace sw

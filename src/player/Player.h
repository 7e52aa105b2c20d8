#pragma once

#include "platform/Component.h"

namespace sw {

// The player's ship. Its firing, damage and steering arrive with the level content; the game
// manager already sets `Moveup` after a won level.
class Player : public Component {
 public:
  bool Moveup = false;
};

}  // namespace sw

#pragma once

#include "platform/Component.h"

namespace sw {

// Turns a freshly spawned shot by a fixed angle on top of its spawn rotation, for a shot that
// keeps its spawn heading while its shooter spawns every shot unturned.
class Heading : public Component {
 public:
  float Degrees = 0;

  void Created() override;
};

}  // namespace sw

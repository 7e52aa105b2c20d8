#pragma once

#include "platform/Component.h"

namespace sw {

class World;

// Keeps a phone's screen on while a level is flown, and lets it sleep in the menus, in a pause
// and under a result panel (a hidden page loses it anyway). It tells the host every frame; the
// host acts only on a change.
class ScreenAwake : public Component {
 public:
  void Update() override;
  static bool Wanted(World& world);
};

}  // namespace sw

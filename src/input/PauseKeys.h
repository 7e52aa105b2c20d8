#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"

namespace sw {

// More ways to pause a level, beside the Shortcuts on the same object and through its buttons
// (so their rules hold, such as no pause once the ship is lost): P and a pad's Start do what
// Escape does, and a pad unplugged in play does what losing focus does.
class PauseKeys : public Component {
 public:
  void Update() override;

 private:
  void PressFirst(const std::vector<std::string>& names);
};

}  // namespace sw

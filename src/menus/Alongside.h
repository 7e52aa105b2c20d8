#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"

namespace sw {

// Keeps `items` shown exactly while `leader` is: a main-menu button beyond the manager's slots
// comes and goes with the row it stands in, as a panel opens and closes.
class Alongside : public Component {
 public:
  ObjectRef leader;
  std::vector<ObjectRef> items;

  void Update() override;
};

}  // namespace sw

#pragma once

#include "platform/Component.h"
#include "platform/Handle.h"

namespace sw {

class Manage;

// On a level-grid cell: shows `won` on levels already won and `next` on the one to play next.
class LevelMarks : public Component {
 public:
  int level = 0;
  ObjectRef won;
  ObjectRef next;

  void Start() override;

 private:
  Ref<Manage> manage;
};

}  // namespace sw

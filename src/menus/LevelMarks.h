#pragma once

#include <array>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "progress/Keys.h"

namespace sw {

class Image;
class Manage;

// On a level-grid cell: shows `won` on levels already won and `next` on the one to play next;
// on a won level its stars (earned ones lit), and on an open boss level the boss emblem. A
// locked cell shows none of them.
class LevelMarks : public Component {
 public:
  int level = 0;
  ObjectRef won;
  ObjectRef next;
  ObjectRef stars;  // the row of `star` pictures
  std::array<Ref<Image>, progress::kMaxStars> star;
  bool bossLevel = false;
  ObjectRef boss;

  static constexpr const char* kStarLit = "ui-star";
  static constexpr const char* kStarUnlit = "ui-star-empty";

  void Start() override;

 private:
  Ref<Manage> manage;
};

}  // namespace sw

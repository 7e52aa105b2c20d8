#pragma once

#include "platform/Handle.h"
#include "platform/Ui.h"

namespace sw {

class Manage;

// The heads-up display: the life bar and the score text.
class Barlife : public Component {
 public:
  Ref<Slider> Myslider;
  Ref<Text> Scorelevel;

  void Start() override;
  void Showbarlife();
  void ShowScore();

 private:
  Ref<Manage> manage;
};

// The caption showing the level being played.
class getLevelText : public Component {
 public:
  void Start() override;
  void Update() override;

 private:
  Ref<Manage> manage;
};

}  // namespace sw

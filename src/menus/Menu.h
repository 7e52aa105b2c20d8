#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Ui.h"

namespace sw {

class Manage;

// An information panel: the win and lose panels of a level (level, score and gem lines) and the
// ship-select panel (selected marker, price tags, gem balance).
class Menu : public Component {
 public:
  std::vector<ObjectRef> Selects;  // "selected" markers, slot k-1 for ship k
  std::vector<ObjectRef> Gems;     // price tags by ship number; slots 2 to 5 used
  Ref<Text> Levelscore;
  Ref<Text> Gemscore;

  void Start() override;
  void ShowGem();
  void ShowSelectplayer();

 private:
  Ref<Manage> manage;

 public:
  ObjectRef Nextlevelbutton;
  ObjectRef Againbutton;
  Ref<Text> Levelcomplete;
};

}  // namespace sw

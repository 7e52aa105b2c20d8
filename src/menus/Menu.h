#pragma once

#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/Ui.h"

namespace sw {

class Manage;

// An information panel: the win and lose panels of a level (level, stars, assists, score, best,
// gem and wave lines) and the ship-select panel (selected marker, price tags, gem balance).
class Menu : public Component {
 public:
  std::vector<ObjectRef> Selects;  // "selected" markers, slot k-1 for ship k
  std::vector<ObjectRef> Gems;     // price tags by ship number; slots 2 to 5 used
  Ref<Text> Levelscore;
  Ref<Text> Gemscore;

  void Start() override;
  // Keeps the gem line current with the manager's balance, which a save may change after the
  // panel has opened.
  void Update() override;
  void ShowGem();
  void ShowSelectplayer();

 private:
  Ref<Manage> manage;

 public:
  ObjectRef Nextlevelbutton;
  ObjectRef Againbutton;
  Ref<Text> Levelcomplete;
  Ref<Image> Starsearned;  // the win's stars, one picture for each count
  ObjectRef Newbest;       // shown when the win's score beat the stored best
  Ref<Text> Wavereached;   // how far a lost level got
  Ref<Text> Assistsused;   // the assists a won level was played with, when it had any
  std::vector<Ref<Text>> Starlines;  // what earns each star, ticked when the win earned it

 private:
  std::int32_t shownGem = 0;
};

}  // namespace sw

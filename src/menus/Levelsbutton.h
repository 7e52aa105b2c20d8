#pragma once

#include "platform/Audio.h"
#include "platform/Component.h"

namespace sw {

class Manage;

// A level-select button: shows its lock while its level is locked or cannot start, and starts the
// level when open.
class Levelsbutton : public Component {
 public:
  ObjectRef Lock;
  int Buttonnumber = 1;

  void Start() override;
  void Click();
  void Exitlevelsmenu();
  void HideBannerAd();
  void LoadIntertitialAds();

 private:
  Ref<Manage> manage;
  Ref<AudioSource> clickAudio;
};

}  // namespace sw

#pragma once

#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/Handle.h"

namespace sw {

class Manage;

// Silences its own audio source while the game is paused and restores normal pitch when it runs
// at the level's pace again.
class Audiopitch : public Component {
 public:
  void Start() override;
  void Update() override;

 private:
  Ref<AudioSource> audio;
  Ref<Manage> manage;
};

}  // namespace sw

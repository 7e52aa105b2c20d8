#pragma once

#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/Handle.h"

namespace sw {

// Silences its own audio source while the game is paused and restores normal pitch when it runs
// at normal speed again.
class Audiopitch : public Component {
 public:
  void Start() override;
  void Update() override;

 private:
  Ref<AudioSource> audio;
};

}  // namespace sw

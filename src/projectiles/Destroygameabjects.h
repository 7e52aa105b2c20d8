#pragma once

#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/Handle.h"

namespace sw {

class Manage;

// Removes a short-lived object (an explosion, a flash) a fixed game time after it starts.
class Destroygameabjects : public Component {
 public:
  float Destroythis = 0;  // seconds of game time
  bool Sound = false;     // play the object's own sound at start

  void Start() override;

 private:
  Sequence DelayedRemove();

  Ref<AudioSource> audio;
  Ref<Manage> manage;
};

}  // namespace sw

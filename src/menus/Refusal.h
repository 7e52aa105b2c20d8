#pragma once

#include <cstdint>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"

namespace sw {

class AudioSource;
class Manage;

// A "no": shakes `target`'s pictures and texts sideways and flashes them red for a moment, with
// the refusal sound of its own object while the sound is on.
class Refusal : public Component {
 public:
  ObjectRef target;

  void Start() override;
  void Update() override;
  void Play();

 private:
  Ref<Manage> manage;
  Ref<AudioSource> sound;
  std::uint64_t startFrame = 0;
  bool playing = false;
  // Where the target's picture and text rest, and their colours.
  struct Rest {
    float x = 0;
    Color color;
  };
  Rest image, text;
};

}  // namespace sw

#include "enemies/Audiopitch.h"

#include "platform/GameObject.h"
#include "platform/World.h"

namespace sw {

void Audiopitch::Start() {
  audio = Object().GetRef<AudioSource>();
}

void Audiopitch::Update() {
  if (!audio) return;
  // Other time scales (slow motion) keep whatever pitch was last set.
  const float scale = GetWorld().EffectiveTimeScale();  // silent under a full-screen ad too
  if (scale == 0)
    audio->SetPitch(0);
  else if (scale == 1)
    audio->SetPitch(1);
}

}  // namespace sw

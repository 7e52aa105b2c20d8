#include "enemies/Audiopitch.h"

#include "flow/Manage.h"
#include "platform/GameObject.h"
#include "platform/World.h"

namespace sw {

void Audiopitch::Start() {
  audio = Object().GetRef<AudioSource>();
  manage = FindManage(GetWorld());
}

void Audiopitch::Update() {
  if (!audio) return;
  // The level's own pace, the slow game's too, plays the music as written: slowed, it would
  // drag and sit a fourth lower. Other time scales (slow motion) keep the pitch last set.
  const float scale = GetWorld().EffectiveTimeScale();  // silent under a full-screen ad too
  if (scale == 0)
    audio->SetPitch(0);
  else if (scale == 1 || (manage && scale == manage->Pace))
    audio->SetPitch(1);
}

}  // namespace sw

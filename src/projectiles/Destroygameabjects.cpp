/*
 * Plays the object's sound only where the manager is found with Sound at 0; the removal is timed
 * either way, by a sequence.
 */
#include "projectiles/Destroygameabjects.h"

#include "flow/Manage.h"
#include "platform/GameObject.h"
#include "platform/World.h"

namespace sw {

void Destroygameabjects::Start() {
  manage = FindManage(GetWorld());
  if (Sound && manage && manage->Sound == 0) {
    audio = Object().GetRef<AudioSource>();
    if (audio) audio->Play();
  }
  StartSequence(DelayedRemove());
}

Sequence Destroygameabjects::DelayedRemove() {
  co_await Wait(Destroythis);
  GetWorld().Remove(Self());
}

}  // namespace sw

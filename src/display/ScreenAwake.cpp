/*
 * Asks the host every frame to keep the screen on while the play scene runs unpaused with neither
 * result panel present.
 */
#include "display/ScreenAwake.h"

#include "flow/Vocabulary.h"
#include "platform/World.h"

namespace sw {

bool ScreenAwake::Wanted(World& world) {
  return world.ActiveScene() == vocab::scene::Play && world.TimeScale() > 0 &&
         !world.Find(vocab::name::Winmenu) && !world.Find(vocab::name::Losemenu);
}

void ScreenAwake::Update() {
  GetWorld().GetHost().KeepScreenOn(Wanted(GetWorld()));
}

}  // namespace sw

#pragma once

// The real game in a harness, driven as a player would: its scenes opened as a launch opens
// them, and taps on named buttons.

#include <string_view>

#include "ads/AdNetwork.h"
#include "content/Scenes.h"
#include "flow/Vocabulary.h"
#include "platform/Ui.h"
#include "support/Harness.h"

namespace sw::test {

// The scenes registered and the game started, past its splash to the main menu.
inline void OpenPastSplash(Harness& h, ads::Fill ads = ads::Fill::Off) {
  ads::NetworkOf(h.world).Configure(ads, 0);
  RegisterScenes(h.world);
  h.world.OpenScene(vocab::scene::Start);
  h.StepSeconds(3.6);  // the splash
}

// A press and release on the centre of the named active button, then `frames` frames for what
// it opened; false, touching nothing, when no such button is there.
inline bool TapButton(Harness& h, std::string_view name, int frames = 1) {
  const Ref<Button> b = h.world.FindComponent<Button>(name);
  if (!b) return false;
  const Vec2 at = Place(b->rect, h.world.Area()).Centre();
  h.Press(at);
  h.Lift(at);
  h.Step(frames);
  return true;
}

}  // namespace sw::test

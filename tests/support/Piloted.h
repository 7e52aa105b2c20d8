#pragma once

#include <functional>

#include "app/Pilot.h"
#include "platform/Backend.h"
#include "support/Harness.h"

namespace sw::test {

// A backend that gives no input of its own.
struct Silence final : Backend {
  void Gather(InputFrame& f) override { f.Clear(); }
  void Present(World&) override {}
  bool Realtime() const override { return false; }
};

// Plays on with the built-in pilot's finger until `done` holds or `frames` have passed; true when
// it held. Level 1 is not won by a ship left alone.
inline bool PilotUntil(Harness& h, int frames, const std::function<bool()>& done) {
  Silence silence;
  Pilot pilot(h.world, silence);
  for (int i = 0; i < frames && !done(); ++i) {
    pilot.Gather(h.input);
    h.Step();
  }
  return done();
}

}  // namespace sw::test

#include "platform/GameLoop.h"

#include "platform/Backend.h"
#include "platform/FramePacer.h"
#include "platform/World.h"

namespace sw {

void RunLoop(World& world, Backend& backend, std::uint64_t frameLimit,
             const std::function<bool()>& stop) {
  InputFrame input;
  auto done = [&] {
    return world.FrameCount() >= frameLimit || world.QuitRequested() || (stop && stop());
  };
  auto frame = [&] {
    backend.Gather(input);
    world.Step(input);
  };

  if (!backend.Realtime()) {
    while (!done()) {
      frame();
      backend.Present(world);
    }
    return;
  }

  FramePacer pacer(backend.Now());
  while (!done()) {
    const int due = pacer.FramesDue(backend.Now());
    for (int i = 0; i < due && !done(); ++i) frame();
    backend.Present(world);
    backend.WaitUntil(pacer.NextDeadline());
  }
}

}  // namespace sw

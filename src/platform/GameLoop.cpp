#include "platform/GameLoop.h"

#include "platform/Backend.h"
#include "platform/FramePacer.h"
#include "platform/World.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace sw {

void RunLoop(World& world, Backend& backend, std::uint64_t frameLimit,
             const std::function<bool()>& stop, const std::function<void()>& afterFrame) {
  InputFrame input;
  auto done = [&] {
    return world.FrameCount() >= frameLimit || world.QuitRequested() || (stop && stop());
  };
  auto frame = [&] {
    backend.Gather(input);
    world.Step(input);
    if (afterFrame) afterFrame();
  };

  if (!backend.Realtime()) {
    while (!done()) {
      frame();
      backend.Present(world);
    }
    return;
  }

  FramePacer pacer(backend.Now());
#ifdef __EMSCRIPTEN__
  // A browser draws when it wants a frame and must get control back after each one, so every
  // animation frame runs one paced pass, its deadlines kept clear of the display's refreshes.
  // The call never returns and leaves this stack in place, so the locals stay valid for as long
  // as the page lives.
  struct Pass {
    std::function<void()> run;
  } pass{[&] {
    if (done()) {
      emscripten_cancel_main_loop();
      return;
    }
    const int due = pacer.FramesDueOnRefresh(backend.Now());
    for (int i = 0; i < due && !done(); ++i) frame();
    if (due > 0) backend.Present(world);
  }};
  emscripten_set_main_loop_arg([](void* p) { static_cast<Pass*>(p)->run(); }, &pass, 0, true);
#endif
  while (!done()) {
    int due = pacer.FramesDue(backend.Now());
    if (due == 0 && backend.InputArrived()) due = pacer.TakeEarly(backend.Now());
    for (int i = 0; i < due && !done(); ++i) frame();
    // Nothing new to show without a frame: presenting again would only cost.
    if (due > 0) backend.Present(world);
    if (!done()) backend.WaitUntil(pacer.NextDeadline());
  }
}

}  // namespace sw

#include "platform/sdl/WebHaptics.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// A desktop browser may offer the call without a motor behind it: only a touch screen is taken
// for a phone that buzzes.
EM_JS(int, starwake_can_vibrate, (), {
  if (typeof navigator == 'undefined' || !('vibrate' in navigator)) return 0;
  var touch = navigator.maxTouchPoints > 0;
  if (typeof window != 'undefined' && 'ontouchstart' in window) touch = true;
  return touch ? 1 : 0;
});

// Before the page has been touched a browser refuses, quietly or with an exception: either way
// the game plays on.
EM_JS(void, starwake_vibrate, (int milliseconds), {
  try {
    navigator.vibrate(milliseconds);
  } catch (e) {
  }
});
#endif

namespace sw::sdl {
namespace {

#ifdef __EMSCRIPTEN__
class WebHaptics final : public Haptics {
 public:
  bool CanVibrate() const override { return can_; }
  void Vibrate(int milliseconds) override {
    if (can_ && milliseconds > 0) starwake_vibrate(milliseconds);
  }

 private:
  bool can_ = starwake_can_vibrate() != 0;
};
#endif

}  // namespace

std::unique_ptr<Haptics> DeviceHaptics() {
#ifdef __EMSCRIPTEN__
  return std::make_unique<WebHaptics>();
#else
  return nullptr;
#endif
}

}  // namespace sw::sdl

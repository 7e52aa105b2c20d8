#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/sdl/SdlBackend.h"
#include "support/Harness.h"

namespace sw::test {
namespace {

// A real window backend on SDL's dummy video driver, fed with made-up events.
class SdlInput : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    backend = std::make_unique<sdl::SdlBackend>(h.world, h.log, std::make_pair(360, 640), error);
    ASSERT_TRUE(error.empty()) << error;
  }
  void TearDown() override { backend.reset(); }

  static void Push(SDL_Event e) { SDL_PushEvent(&e); }
  static SDL_Event Finger(Uint32 type, float x, float y, SDL_FingerID id = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
  }

  Harness h;
  std::unique_ptr<sdl::SdlBackend> backend;
};

TEST_F(SdlInput, ATouchAndTheMouseEventsMadeFromItCountOnce) {
  Push(Finger(SDL_FINGERDOWN, 0.5f, 0.25f));
  Push(Mouse(SDL_MOUSEBUTTONDOWN, 180, 160, SDL_TOUCH_MOUSEID));
  Push(Finger(SDL_FINGERMOTION, 0.6f, 0.25f));
  Push(Finger(SDL_FINGERDOWN, 0.1f, 0.1f, 8));  // a second finger does not steer
  Push(Finger(SDL_FINGERUP, 0.6f, 0.25f));
  Push(Mouse(SDL_MOUSEBUTTONUP, 216, 160, SDL_TOUCH_MOUSEID));
  InputFrame frame;
  backend->Gather(frame);
  ASSERT_EQ(frame.pointer.size(), 3u);
  EXPECT_EQ(frame.pointer[0].kind, PointerEvent::Kind::Down);
  EXPECT_EQ(frame.pointer[1].kind, PointerEvent::Kind::Move);
  EXPECT_EQ(frame.pointer[2].kind, PointerEvent::Kind::Up);
  const Vec2 screen = h.world.ScreenSize();
  EXPECT_NEAR(frame.pointer[0].screen.x, 0.5f * screen.x, 1);
  EXPECT_NEAR(frame.pointer[0].screen.y, 0.25f * screen.y, 1);
}

TEST_F(SdlInput, TheMouseIsTheFingerAndKeysFocusAndQuitArrive) {
  Push(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 30;
  motion.motion.y = 40;
  Push(motion);
  Push(Mouse(SDL_MOUSEBUTTONUP, 30, 40));
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_ESCAPE;
  Push(key);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  InputFrame frame;
  backend->Gather(frame);
  ASSERT_EQ(frame.pointer.size(), 3u);
  EXPECT_EQ(frame.pointer[2].kind, PointerEvent::Kind::Up);
  EXPECT_EQ(frame.keys, (std::vector<std::string>{"Escape"}));
  EXPECT_TRUE(frame.quit);
}

}  // namespace
}  // namespace sw::test

// The window's events as the game's input: the window's own, keys, the mouse and a finger as the
// pointer, the pads' (SdlPads). The backend's, apart from the window and its drawing.
#include "platform/sdl/SdlBackend.h"

#include <algorithm>
#include <string>

namespace sw::sdl {

Vec2 SdlBackend::ToPixels(float windowX, float windowY) const {
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  return {windowX * static_cast<float>(pixelW_) / static_cast<float>(std::max(ww, 1)),
          windowY * static_cast<float>(pixelH_) / static_cast<float>(std::max(wh, 1))};
}

// Finger positions come as fractions of the window.
Vec2 SdlBackend::FingerToPixels(const SDL_TouchFingerEvent& f) const {
  return {f.x * static_cast<float>(pixelW_), f.y * static_cast<float>(pixelH_)};
}

// Events that change what the game does or shows, as opposed to a mouse moved with no button.
bool SdlBackend::Wakes(const SDL_Event& e) const {
  switch (e.type) {
    case SDL_MOUSEMOTION:
      return mouseDown_ && e.motion.which != SDL_TOUCH_MOUSEID;
    case SDL_FINGERMOTION:
      return finger_ == e.tfinger.fingerId;
    case SDL_QUIT:
    case SDL_WINDOWEVENT:
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_KEYDOWN:
    case SDL_KEYUP:  // a key let go stops the ship
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
      return true;
    default:
      return SdlPads::IsPadEvent(e.type);
  }
}

void SdlBackend::Handle(const SDL_Event& e, InputFrame& frame) {
  switch (e.type) {
    case SDL_QUIT:
      frame.quit = true;
      break;
    case SDL_WINDOWEVENT:
      HandleWindow(e, frame);
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      frame.focusLost = true;
      hold_.ReleaseKeys();
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      HandleKey(e, frame);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONUP:
      HandleMouse(e, frame);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      HandleFinger(e, frame);
      break;
    default:
      if (pads_) pads_->Handle(e, hold_, frame);
      break;
  }
}

void SdlBackend::HandleWindow(const SDL_Event& e, InputFrame& frame) {
  switch (e.window.event) {
    case SDL_WINDOWEVENT_CLOSE:
      frame.quit = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      frame.focusLost = true;
      hold_.ReleaseKeys();
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      frame.focusGained = true;
      break;
#ifdef __EMSCRIPTEN__
    // A hidden browser tab: the player has gone, as with a window losing focus.
    case SDL_WINDOWEVENT_HIDDEN:
      frame.focusLost = true;
      break;
#endif
    case SDL_WINDOWEVENT_MINIMIZED:
      minimised_ = true;
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
      minimised_ = false;
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:  // the window's surface is made anew
      Resize();
      shown_.reset();
      if (scene_) scene_->Forget();
      break;
    case SDL_WINDOWEVENT_EXPOSED:  // what the window showed may be gone
      shown_.reset();
      break;
    default:
      break;
  }
}

// A touch screen also sends mouse events made from its touches: those are skipped, the finger
// events are the finger.
void SdlBackend::HandleMouse(const SDL_Event& e, InputFrame& frame) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || finger_)
        break;
      mouseDown_ = true;
      frame.pointer.push_back({PointerEvent::Kind::Down, ToPixels(static_cast<float>(e.button.x),
                                                                  static_cast<float>(e.button.y))});
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
      frame.pointer.push_back({PointerEvent::Kind::Move, ToPixels(static_cast<float>(e.motion.x),
                                                                  static_cast<float>(e.motion.y))});
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_)
        break;
      mouseDown_ = false;
      frame.pointer.push_back({PointerEvent::Kind::Up, ToPixels(static_cast<float>(e.button.x),
                                                                static_cast<float>(e.button.y))});
      break;
    default:
      break;
  }
}

void SdlBackend::HandleFinger(const SDL_Event& e, InputFrame& frame) {
  switch (e.type) {
    case SDL_FINGERDOWN:
      if (finger_ || mouseDown_) break;  // one finger steers
      finger_ = e.tfinger.fingerId;
      frame.pointer.push_back({PointerEvent::Kind::Down, FingerToPixels(e.tfinger)});
      break;
    case SDL_FINGERMOTION:
      if (finger_ != e.tfinger.fingerId) break;
      frame.pointer.push_back({PointerEvent::Kind::Move, FingerToPixels(e.tfinger)});
      break;
    case SDL_FINGERUP:
      if (finger_ != e.tfinger.fingerId) break;
      finger_.reset();
      frame.pointer.push_back({PointerEvent::Kind::Up, FingerToPixels(e.tfinger)});
      break;
    default:
      break;
  }
}

// Keys go by SDL's names of them, in and out: what the game hears of a key, whether a name is
// one, and the phone's back key.
void SdlBackend::HandleKey(const SDL_Event& e, InputFrame& frame) {
  switch (e.type) {
    case SDL_KEYDOWN:
      if (e.key.repeat) break;
      if (e.key.keysym.sym == SDLK_F11) {
        const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
      }
      hold_.KeyDown(SDL_GetKeyName(e.key.keysym.sym), frame);
      break;
    case SDL_KEYUP:
      hold_.KeyUp(SDL_GetKeyName(e.key.keysym.sym));
      break;
    default:
      break;
  }
}

bool IsKeyName(std::string_view name) {
  const std::string text(name);
  const SDL_Keycode key = SDL_GetKeyFromName(text.c_str());
  return key != SDLK_UNKNOWN && name == SDL_GetKeyName(key);
}

void PressBack() {
  for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
    e.key.keysym.sym = SDLK_AC_BACK;
    SDL_PushEvent(&e);
  }
}

}  // namespace sw::sdl

#pragma once

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Backend.h"
#include "platform/sdl/SceneRenderer.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlPads.h"

namespace sw {
class Log;
class Speakers;
}

namespace sw::sdl {

// The game in a window: a resizable portrait window with the GPU renderer (the software one as
// fallback), mouse and touch as the finger, keys, game controllers, focus, and sound. Frames are drawn at the
// display's rate; the loop waits for the display or sleeps, never spins.
class SdlBackend final : public Backend {
 public:
  // Opens the window; on failure `error` says why in one line and the backend is unusable.
  // Sound goes to `speakers`; without them the window is silent.
  SdlBackend(World& world, Log& log, std::optional<std::pair<int, int>> size, std::string& error,
             Speakers* speakers = nullptr);
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;
  ~SdlBackend() override;

  bool Ok() const { return renderer_ != nullptr; }

  void Gather(InputFrame& frame) override;
  // Draws the world and saves the screenshots it asked for; a failed one is logged.
  void Present(World& world) override;
  bool Realtime() const override { return true; }
  double Now() const override;
  void WaitUntil(double seconds) override;
  bool InputArrived() const override { return inputArrived_; }

  // While set, the game's screen has this size in pixels whatever the window's, drawn scaled into
  // the window with bars beside it: a run watched again sees the screen it was played on. Unset,
  // the screen follows the window again.
  void PinScreen(std::optional<std::pair<int, int>> size);

  // Adds the controller mappings of `gamecontrollerdb.txt` in the data folder, if it has one.
  void AddPadMappings(const std::optional<std::filesystem::path>& dataDir);
  // The pad a script plugs in; null when the window did not open.
  VirtualPad* ScriptPad() { return pads_.get(); }

  // Saves what the window shows now as PNG; false, with `error` saying why, on failure. The
  // file is either written whole or the failure is reported.
  bool SaveScreenshot(const std::filesystem::path& file, std::string& error);
  // Draws the world once more and saves that picture, read before it is presented.
  bool CaptureFrame(World& world, const std::filesystem::path& file, std::string& error);

 private:
  void Resize();
  // Takes the page's safe-area insets into the world (the web build; nothing elsewhere).
  void ReadInsets();
  // The window's events, by kind (SdlEvents.cpp).
  void Handle(const SDL_Event& e, InputFrame& frame);
  void HandleWindow(const SDL_Event& e, InputFrame& frame);
  void HandleKey(const SDL_Event& e, InputFrame& frame);
  void HandleMouse(const SDL_Event& e, InputFrame& frame);
  void HandleFinger(const SDL_Event& e, InputFrame& frame);
  bool Wakes(const SDL_Event& e) const;
  Vec2 ToPixels(float windowX, float windowY) const;
  Vec2 FingerToPixels(const SDL_TouchFingerEvent& finger) const;

  World& world_;
  Log& log_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SceneRenderer> scene_;
  std::unique_ptr<SdlAudio> audio_;
  std::unique_ptr<SdlPads> pads_;
  HeldInput hold_;  // keys and pad buttons down
  std::optional<std::uint64_t> shown_;  // the hash of the picture on screen
  bool firstShown_ = false;
  int shownCount_ = 0;  // pictures presented since countedSince_
  double countedSince_ = 0;
  std::vector<SDL_Event> held_;  // taken while waiting, handled with the next frame's input
  bool inputArrived_ = false;
  bool minimised_ = false;
  std::optional<SDL_FingerID> finger_;  // the finger that is the pointer
  bool mouseDown_ = false;
  int pixelW_ = 0, pixelH_ = 0;
#ifdef __EMSCRIPTEN__
  int layoutSerial_ = -1;  // the page's count of layout changes, when last read
#endif
  std::optional<std::pair<int, int>> pinned_;
};

// Renders the world's current frame with the software renderer into a PNG of the world's screen
// size, without any display. False, with `error` saying why, on failure; `log` takes the
// renderer's own warnings.
bool CaptureFrame(World& world, const std::filesystem::path& file, Log& log, std::string& error);

// Whether the keyboard gives a key of this name: SDL's name of one, spelt as SDL spells it
// ("Escape", "Left Shift", "A"), as the game's own names for its keys are.
bool IsKeyName(std::string_view name);

// Sends the key of a phone's back ("AC Back") as if pressed and let go: the browser's back
// gesture reaches the game as it does on a phone.
void PressBack();

// Whether OpenGL could only run on the CPU here, as the system says before any of it is loaded:
// Mesa is told to (LIBGL_ALWAYS_SOFTWARE, `mesaSoftware`), or `devices` (/dev) has no GPU in it,
// neither a DRM node (dri/) nor NVIDIA's own.
bool OpenGlOnTheCpuOnly(const std::filesystem::path& devices, const char* mesaSoftware);

// The log line for a requested screenshot that could not be saved, naming the file.
std::string ScreenshotNotSaved(const std::filesystem::path& file, const std::string& error);

}  // namespace sw::sdl

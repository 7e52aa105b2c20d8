#pragma once

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/Backend.h"
#include "platform/sdl/SceneRenderer.h"
#include "platform/sdl/SdlAudio.h"

namespace sw {
class Log;
}

namespace sw::sdl {

// The game in a window: a resizable portrait window with the GPU renderer (the software one as
// fallback), mouse and touch as the finger, keys, focus, and sound. Frames are drawn at the
// display's rate; the loop waits for the display or sleeps, never spins.
class SdlBackend final : public Backend {
 public:
  // Opens the window; on failure `error` says why in one line and the backend is unusable.
  SdlBackend(World& world, Log& log, std::optional<std::pair<int, int>> size, std::string& error);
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

  // Saves what the window shows now as PNG; false, with `error` saying why, on failure. The
  // file is either written whole or the failure is reported.
  bool SaveScreenshot(const std::filesystem::path& file, std::string& error);
  // Draws the world once more and saves that picture, read before it is presented.
  bool CaptureFrame(World& world, const std::filesystem::path& file, std::string& error);

 private:
  void Resize();
  Vec2 ToPixels(float windowX, float windowY) const;
  Vec2 FingerToPixels(const SDL_TouchFingerEvent& finger) const;

  World& world_;
  Log& log_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SceneRenderer> scene_;
  std::unique_ptr<SdlAudio> audio_;
  bool drawn_ = false;  // the last Present drew (and so waited for vsync)
  bool minimised_ = false;
  std::optional<SDL_FingerID> finger_;  // the finger that is the pointer
  bool mouseDown_ = false;
  int pixelW_ = 0, pixelH_ = 0;
  double refresh_ = 1.0 / 60.0;
  double presentedAt_ = 0;  // when the last frame was shown
};

// Renders the world's current frame with the software renderer into a PNG of the world's screen
// size, without any display. False, with `error` saying why, on failure; `log` takes the
// renderer's own warnings.
bool CaptureFrame(World& world, const std::filesystem::path& file, Log& log, std::string& error);

// The log line for a requested screenshot that could not be saved, naming the file.
std::string ScreenshotNotSaved(const std::filesystem::path& file, const std::string& error);

}  // namespace sw::sdl

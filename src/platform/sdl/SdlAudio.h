#pragma once

#include <SDL.h>

#include <string>

namespace sw {
class Log;
class Speakers;
}  // namespace sw

namespace sw::sdl {

// The sound device: SDL asks for samples on its own thread and the speakers make them. Without a
// device the game is silent and says so once.
class SdlAudio {
 public:
  static constexpr int kRate = 44100;
  // Small enough that a shot is heard with its picture (about 12 ms), large enough not to starve.
  static constexpr int kBufferFrames = 512;

  SdlAudio(Log& log, Speakers& speakers);
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;
  ~SdlAudio();

  bool Available() const { return device_ != 0; }

 private:
  // Starts SDL's sound and a device, the dummy one when there is no other; what went wrong, as
  // the line to log, or nothing.
  std::string StartDevice();
  static void Fill(void* self, Uint8* stream, int bytes);

  Log& log_;
  Speakers& speakers_;
  SDL_AudioDeviceID device_ = 0;
  bool subsystem_ = false;
};

}  // namespace sw::sdl

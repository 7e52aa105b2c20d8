#include "platform/sdl/SdlAudio.h"

#include <cstdint>
#include <string>

#include "platform/Audio.h"
#include "platform/Log.h"

namespace sw::sdl {
namespace {

SDL_AudioDeviceID Open(void* self, SDL_AudioCallback fill) {
  SDL_AudioSpec want{};
  want.freq = SdlAudio::kRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = SdlAudio::kBufferFrames;
  want.callback = fill;
  want.userdata = self;
  // No changes allowed: SDL converts, so the mix is always made at the rate it was tuned for.
  return SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
}

}  // namespace

SdlAudio::SdlAudio(Log& log, Speakers& speakers) : log_(log), speakers_(speakers) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log_.Write(std::string("audio: no sound (") + SDL_GetError() + ")");
    return;
  }
  subsystem_ = true;
  device_ = Open(this, &SdlAudio::Fill);
  if (device_ == 0) {
    const std::string why = SDL_GetError();
    // No device: the dummy driver keeps the mix running, and silent.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    subsystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (subsystem_) device_ = Open(this, &SdlAudio::Fill);
    log_.Write(device_ ? "audio: no audio device (" + why + "); the game is silent"
                       : "audio: no sound (" + why + ")");
    if (!device_) return;
  }
  SDL_PauseAudioDevice(device_, 0);
}

SdlAudio::~SdlAudio() {
  if (device_) SDL_CloseAudioDevice(device_);  // waits for a callback under way
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::Fill(void* self, Uint8* stream, int bytes) {
  auto* audio = static_cast<SdlAudio*>(self);
  const int frames = bytes / static_cast<int>(2 * sizeof(std::int16_t));
  audio->speakers_.Render(reinterpret_cast<std::int16_t*>(stream), frames);
}

}  // namespace sw::sdl

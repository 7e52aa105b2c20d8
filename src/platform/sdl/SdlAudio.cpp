#include "platform/sdl/SdlAudio.h"

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Log.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#define STARWAKE_QUIET_ALSA 1
#endif

namespace sw::sdl {
namespace {

#ifdef STARWAKE_QUIET_ALSA
// ALSA's library prints its errors on stderr itself: without a sound card, about ten lines of
// them come before the game's own line, which already has SDL's word on what failed. While SDL
// starts and opens the device they are kept instead, for --verbose. Found at run time, by the
// name SDL loads it by (the same copy), so the build needs no ALSA of its own.
class QuietAlsa {
 public:
  QuietAlsa() {
    library_ = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library_) set_ = reinterpret_cast<SetHandler>(dlsym(library_, "snd_lib_error_set_handler"));
    if (set_) set_(&Keep);
  }
  QuietAlsa(const QuietAlsa&) = delete;
  QuietAlsa& operator=(const QuietAlsa&) = delete;
  ~QuietAlsa() {
    if (set_) set_(nullptr);  // ALSA's own printing again
    if (library_) dlclose(library_);
  }

  std::vector<std::string> Take() {
    const std::lock_guard lock(mutex_);
    return std::move(lines_);
  }

 private:
  using Handler = void (*)(const char* file, int line, const char* function, int err,
                           const char* format, ...);
  using SetHandler = int (*)(Handler);

  // ALSA may call it from SDL's audio thread as well.
  static void Keep(const char*, int, const char* function, int, const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    const std::lock_guard lock(mutex_);
    if (lines_.size() < 32)
      lines_.push_back("audio: ALSA: " + std::string(function ? function : "") + ": " + text);
  }

  static inline std::mutex mutex_;
  static inline std::vector<std::string> lines_;
  void* library_ = nullptr;
  SetHandler set_ = nullptr;
};
#else
struct QuietAlsa {
  std::vector<std::string> Take() { return {}; }
};
#endif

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
  std::string trouble;
  {
    QuietAlsa quiet;
    trouble = StartDevice();
    for (const std::string& line : quiet.Take()) log_.Debug(line);
  }
  if (!trouble.empty()) log_.Write(trouble);
  if (device_) SDL_PauseAudioDevice(device_, 0);
}

std::string SdlAudio::StartDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    return std::string("audio: no sound (") + SDL_GetError() + ")";
  subsystem_ = true;
  device_ = Open(this, &SdlAudio::Fill);
  if (device_ != 0) return {};
  const std::string why = SDL_GetError();
  // No device: the dummy driver keeps the mix running, and silent.
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  subsystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (subsystem_) device_ = Open(this, &SdlAudio::Fill);
  return device_ ? "audio: no audio device (" + why + "); the game is silent"
                 : "audio: no sound (" + why + ")";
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

#include "platform/sdl/SdlAudio.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>

#include "platform/Log.h"
#include "platform/Threads.h"
#include "platform/World.h"

namespace sw::sdl {
namespace {

constexpr int kChannels = 32;

bool OpenMixer() {
  return Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
}

}  // namespace

SdlAudio::SdlAudio(Log& log) : log_(log) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log_.Write(std::string("audio: no sound (") + SDL_GetError() + ")");
    return;
  }
  if (!OpenMixer()) {
    const std::string why = Mix_GetError();
    // No device: the dummy driver keeps every call working, and silent.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || !OpenMixer()) {
      log_.Write("audio: no sound (" + why + ")");
      return;
    }
    log_.Write("audio: no audio device (" + why + "); the game is silent");
  }
  open_ = true;
  int channels = 2;
  Uint16 format = 0;
  Mix_QuerySpec(&rate_, &format, &channels);
  Mix_AllocateChannels(kChannels);
  if (kThreads) {
    synthesis_ = std::async(std::launch::async, [rate = rate_] { return SynthesiseClips(rate); });
  } else {
    // The clips are made before the first frame.
    for (auto& [name, samples] : SynthesiseClips(rate_)) Add(name, std::move(samples));
  }
}

SdlAudio::~SdlAudio() {
  if (!open_) return;
  if (synthesis_.valid()) synthesis_.wait();
  Mix_HaltChannel(-1);
  for (auto& [name, clip] : clips_)
    if (clip.chunk) Mix_FreeChunk(clip.chunk);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::Add(const std::string& name, std::vector<float> mono) {
  Clip& clip = clips_[name];
  clip.samples.resize(mono.size() * 2);
  for (std::size_t i = 0; i < mono.size(); ++i) {
    const auto v = static_cast<Sint16>(std::clamp(mono[i], -1.0f, 1.0f) * 32000.0f);
    clip.samples[2 * i] = v;
    clip.samples[2 * i + 1] = v;
  }
  clip.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(clip.samples.data()),
                                 static_cast<Uint32>(clip.samples.size() * sizeof(Sint16)));
}

bool SdlAudio::Ready() {
  if (!synthesis_.valid()) return true;
  if (synthesis_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
  for (auto& [name, samples] : synthesis_.get()) Add(name, std::move(samples));
  return true;
}

// A channel still plays the voice's sound unless another sound has taken it since.
bool SdlAudio::Owns(const Voice& v) const {
  return Mix_Playing(v.channel) && Mix_GetChunk(v.channel) == v.chunk;
}

void SdlAudio::Play(const World& world) {
  if (!open_) return;
  if (!Ready()) {
    for (const AudioCommand& c : world.AudioCommands()) {
      if (c.kind == AudioCommand::Kind::Play && c.loop)
        waiting_[c.source.index] = c;
      else if (c.kind == AudioCommand::Kind::Stop)
        waiting_.erase(c.source.index);
      else if (auto w = waiting_.find(c.source.index);
               w != waiting_.end() && c.kind == AudioCommand::Kind::Pitch)
        w->second.pitch = c.pitch;
    }
    std::erase_if(waiting_, [&](const auto& w) { return !world.Exists(w.second.source); });
    return;
  }
  for (const auto& [index, c] : waiting_) {
    Run(c);
    if (c.pitch == 0) {
      AudioCommand hold = c;
      hold.kind = AudioCommand::Kind::Pitch;
      Run(hold);
    }
  }
  waiting_.clear();
  for (const AudioCommand& c : world.AudioCommands()) Run(c);
  ReleaseEnded(world);
}

void SdlAudio::Run(const AudioCommand& c) {
  auto found = voices_.find(c.source.index);
  Voice* voice = found != voices_.end() && found->second.source == c.source && Owns(found->second)
                     ? &found->second
                     : nullptr;
  switch (c.kind) {
    case AudioCommand::Kind::Play: {
      auto clip = clips_.find(c.clip);
      if (clip == clips_.end() || !clip->second.chunk) break;
      if (voice && c.loop) Mix_HaltChannel(voice->channel);  // a loop restarts, never doubles
      const int channel = Mix_PlayChannel(-1, clip->second.chunk, c.loop ? -1 : 0);
      if (channel < 0) break;  // every channel busy: this sound is dropped
      Mix_Volume(channel, static_cast<int>(std::clamp(c.volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
      voices_[c.source.index] = {c.source, channel, clip->second.chunk, c.loop};
      break;
    }
    case AudioCommand::Kind::Stop:
      if (voice) Mix_HaltChannel(voice->channel);
      break;
    case AudioCommand::Kind::Pitch:
      // The mixer cannot bend pitch; what the game needs is silence at pitch 0.
      if (voice) c.pitch == 0 ? Mix_Pause(voice->channel) : Mix_Resume(voice->channel);
      break;
  }
}

void SdlAudio::ReleaseEnded(const World& world) {
  // A looping sound ends with its object; a short one may ring on after it.
  for (auto it = voices_.begin(); it != voices_.end();) {
    if (world.Exists(it->second.source)) {
      ++it;
      continue;
    }
    if (it->second.loop && Owns(it->second)) Mix_HaltChannel(it->second.channel);
    it = voices_.erase(it);
  }
}

}  // namespace sw::sdl

#pragma once

#include <SDL_mixer.h>

#include <future>
#include <map>
#include <string>
#include <vector>

#include "platform/Audio.h"

namespace sw {
class Log;
class World;
}  // namespace sw

namespace sw::sdl {

// Plays the world's audio commands through SDL_mixer. Every clip is synthesised, so the game ships
// no recordings: on a thread of its own, so the first frame need not wait for it. Loops asked for
// meanwhile start once the clips are ready; short sounds are dropped. Without a device the game
// is silent and says so once.
class SdlAudio {
 public:
  explicit SdlAudio(Log& log);
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;
  ~SdlAudio();

  bool Available() const { return open_; }
  // Plays this frame's commands; looping sounds of removed objects stop.
  void Play(const World& world);

 private:
  struct Clip {
    std::vector<Sint16> samples;  // interleaved stereo at the mixer's rate
    Mix_Chunk* chunk = nullptr;
  };
  void Add(const std::string& name, std::vector<float> mono);
  void Run(const AudioCommand& c);
  void ReleaseEnded(const World& world);
  // Takes the clips once they are made; false while they are not.
  bool Ready();

  std::future<std::map<std::string, std::vector<float>>> synthesis_;
  std::map<std::uint32_t, AudioCommand> waiting_;  // loops asked for before the clips were made

  Log& log_;
  bool open_ = false;
  int rate_ = 44100;
  std::map<std::string, Clip> clips_;
  // The last sound each source started, by the source's slot.
  struct Voice {
    ObjectId source;
    int channel;
    Mix_Chunk* chunk;
    bool loop;
  };
  bool Owns(const Voice& v) const;
  std::map<std::uint32_t, Voice> voices_;
};

// The synthesised clips, as mono samples in [-1, 1] at `rate`: shot, impact, explosion, rocket,
// click, bonus, and the loops music-menu and music-level.
std::map<std::string, std::vector<float>> SynthesiseClips(int rate);

}  // namespace sw::sdl

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Component.h"

namespace sw {

class World;

// An audio source: a clip with loop, volume and pitch, played and stopped by the game.
class AudioSource : public Component {
 public:
  AudioSource() = default;
  explicit AudioSource(std::string clipName, bool looping = false, float level = 1)
      : clip(std::move(clipName)), loop(looping), volume(level) {}

  std::string clip;
  bool loop = false;
  float volume = 1;
  // A song starts at this section of its order list (0, its top); a clip ignores it.
  int section = 0;

  void Play();
  void Stop();
  float Pitch() const { return pitch_; }
  void SetPitch(float pitch);

  bool IsPlaying() const { return playing_; }
  int PlayCount() const { return plays_; }

 private:
  float pitch_ = 1;
  bool playing_ = false;
  int plays_ = 0;
};

// Where a backend sends the game's sound: told each logic frame's commands on the game's thread,
// asked for the samples a device plays on the device's own.
class Speakers {
 public:
  virtual ~Speakers() = default;
  virtual void Hear(const World& world) = 0;
  // Interleaved 16-bit stereo at the device's rate; must not wait long or allocate.
  virtual void Render(std::int16_t* stereo, int frames) = 0;
};

}  // namespace sw

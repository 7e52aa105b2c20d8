#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "audio/Limiter.h"

namespace sw::audio {

// Where a sound is mixed: each bus has its own volume.
enum class Bus { Music, Effects };

// Music that is made as it plays, inside the audio callback (a song): it adds itself into a
// stereo buffer and must neither allocate nor wait there.
class Stream {
 public:
  virtual ~Stream() = default;
  // From its `section` (a song's order entries, 0 its top).
  virtual void Start(bool loop, int section) = 0;
  virtual void Stop() = 0;
  virtual bool Playing() const = 0;
  virtual void Render(float* stereo, int frames) = 0;
};

// The game's whole mix: clips and streams summed in float on two buses, each voice at its volume,
// then a look-ahead limiter, so the device never receives a clipped sample. Not thread-safe: the
// device that calls Render from its own thread holds its lock around every other call.
class Mixer {
 public:
  // Bus volumes at start (a player's settings change them). Music sits about 8 dB under the
  // effects, so shots and hits read over it, and the limiter only works in the busiest moments.
  static constexpr float kMusicVolume = 0.4f;
  static constexpr float kEffectsVolume = 1.0f;
  // Voices at once that the game can make; more than any screen needs.
  static constexpr std::size_t kMaxVoices = 64;

  explicit Mixer(int sampleRate);
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  int SampleRate() const { return rate_; }

  // Mono samples in [-1, 1] at the mixer's rate. At most `voices` of the clip sound at once: a
  // new one takes the place of the oldest, which fades out quickly. `gain` is the clip's level
  // in the mix.
  void AddClip(std::string name, std::vector<float> mono, Bus bus, int voices, float gain = 1);
  void AddStream(std::string name, std::unique_ptr<Stream> stream, Bus bus, float gain = 1);
  bool Has(std::string_view name) const;

  void SetVolume(Bus bus, float volume);
  float Volume(Bus bus) const { return bus == Bus::Music ? music_ : effects_; }

  // `source` names who plays: a looping sound of a source restarts rather than doubles, and
  // Stop and Hold act on the source's last sound. Unknown clips are ignored. A sound started
  // `held` waits silent where it begins until it is let go. A stream begins at its `section`;
  // a clip always from its start.
  void Play(std::uint64_t source, std::string_view name, bool loop, float volume,
            bool held = false, int section = 0);
  void Stop(std::uint64_t source);
  // A held sound stands still and silent where it is, and goes on from there when let go; it
  // fades out and in over a few milliseconds, so neither clicks.
  void Hold(std::uint64_t source, bool held);
  void StopAll();
  // The source's last sound is still playing (held or not).
  bool Sounding(std::uint64_t source) const;
  // Voices of the clip that sound now, fading ones left out.
  int Voices(std::string_view clip) const;

  // Interleaved stereo frames, at most `Limiter::kCeiling` in magnitude.
  void Render(float* stereo, int frames);
  void Render(std::int16_t* stereo, int frames);

 private:
  struct Sound {
    std::string name;
    Bus bus;
    float gain;
    int maxVoices;
    std::vector<float> mono;  // a clip's samples
    std::unique_ptr<Stream> stream;  // or a stream
    std::uint64_t source = 0;  // the stream's player
    bool held = false;
    float holdRamp = 1;  // the stream's level through a hold: 1 playing, 0 standing still
    float volume = 1;
  };
  struct Voice {
    const Sound* sound;
    std::uint64_t source;
    std::uint64_t serial;  // newer voices have larger ones
    std::size_t position;
    float volume;
    bool loop;
    bool held;
    float holdRamp;  // 1 playing, 0 standing still; a hold goes there in a short ramp, no click
    int fadeLeft;  // frames until a replaced voice is gone; -1 while it is not fading
  };
  Sound* Find(std::string_view name);
  const Sound* Find(std::string_view name) const;
  Voice* LastVoice(std::uint64_t source);
  void Fade(Voice& voice);
  void MixBlock(float* stereo, int frames);

  int rate_;
  int fadeFrames_;
  float music_ = kMusicVolume;
  float effects_ = kEffectsVolume;
  std::vector<std::unique_ptr<Sound>> sounds_;
  std::vector<Voice> voices_;  // capacity kMaxVoices, reserved once
  std::uint64_t serial_ = 0;
  std::vector<float> bus_[2];
  std::vector<float> scratch_;
  Limiter limiter_;
};

}  // namespace sw::audio

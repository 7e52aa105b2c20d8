#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace sw::audio {

// A look-ahead peak limiter: the signal comes out a few milliseconds late, so the gain can come
// down before a peak arrives instead of clipping it. No sample leaves above the ceiling.
class Limiter {
 public:
  // Peaks stop at -1 dBFS: a sample at full scale distorts on the way to the speaker, and
  // resampling in a device can overshoot the last decibel.
  static constexpr float kCeiling = 0.891f;
  // 2 ms: longer than the rise of any of the game's transients, short enough not to be heard as
  // lag behind the picture.
  static constexpr float kLookaheadSeconds = 0.002f;
  // 80 ms: a burst of explosions is held down as one, without the mix pumping between them.
  static constexpr float kReleaseSeconds = 0.08f;

  explicit Limiter(int sampleRate);

  // Limits interleaved stereo frames in place; the output is `Latency()` frames behind the input.
  void Process(float* stereo, int frames);
  int Latency() const { return static_cast<int>(delay_.size()); }
  // The gain applied to the last frame out: 1 when nothing was held down.
  float Gain() const { return gain_; }

 private:
  struct Need {
    float gain;          // at most this, or the frame goes over the ceiling
    std::size_t leaves;  // the frame number at which that frame goes out
  };
  void Push(Need need);

  // The frames not yet out, oldest at `frame_ % size`.
  std::vector<std::array<float, 2>> delay_;
  // The gains the frames in the delay line (and the one coming in) need, ascending from the
  // front: the smallest need of the whole look-ahead is always the front one. A ring.
  std::vector<Need> needs_;
  std::size_t front_ = 0;
  std::size_t count_ = 0;
  std::size_t frame_ = 0;
  float gain_ = 1;
  float attack_ = 1;
  float release_ = 1;
};

}  // namespace sw::audio

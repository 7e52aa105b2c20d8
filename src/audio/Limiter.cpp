#include "audio/Limiter.h"

#include <algorithm>
#include <cmath>

namespace sw::audio {

Limiter::Limiter(int sampleRate) {
  const auto lookahead =
      std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(sampleRate * kLookaheadSeconds)));
  delay_.assign(lookahead, {0, 0});
  needs_.resize(lookahead + 1);
  // The gain covers all but 1 % of the way down within the look-ahead, and recovers with a time
  // constant of the release.
  attack_ = std::exp(-4.6f / static_cast<float>(lookahead));
  release_ = std::exp(-1.0f / (kReleaseSeconds * static_cast<float>(sampleRate)));
}

void Limiter::Push(Need need) {
  const std::size_t size = needs_.size();
  // A larger need behind a smaller, newer one can never be the smallest again.
  while (count_ > 0 && needs_[(front_ + count_ - 1) % size].gain >= need.gain) --count_;
  needs_[(front_ + count_) % size] = need;
  ++count_;
}

void Limiter::Process(float* stereo, int frames) {
  const std::size_t length = delay_.size();
  for (int i = 0; i < frames; ++i, ++frame_) {
    float* frame = stereo + 2 * i;
    // A broken voice must not silence the mix for good, nor reach the device.
    if (!std::isfinite(frame[0]) || !std::isfinite(frame[1])) frame[0] = frame[1] = 0;
    const float peak = std::max(std::fabs(frame[0]), std::fabs(frame[1]));
    Push({peak > kCeiling ? kCeiling / peak : 1.0f, frame_ + length});
    while (needs_[front_].leaves < frame_) {
      front_ = (front_ + 1) % needs_.size();
      --count_;
    }
    const float need = needs_[front_].gain;
    gain_ = need + (gain_ - need) * (need < gain_ ? attack_ : release_);
    const float gain = std::min(gain_, need);

    std::array<float, 2>& slot = delay_[frame_ % length];
    const std::array<float, 2> out = slot;
    slot = {frame[0], frame[1]};
    // The clamp is a backstop for rounding; the gain has already brought the frame under.
    frame[0] = std::clamp(out[0] * gain, -kCeiling, kCeiling);
    frame[1] = std::clamp(out[1] * gain, -kCeiling, kCeiling);
  }
}

}  // namespace sw::audio

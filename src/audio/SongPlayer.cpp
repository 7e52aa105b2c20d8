#include "audio/SongPlayer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace sw::audio {
namespace {

constexpr int kBlockFrames = 256;
constexpr float kPi = 3.14159265358979f;
// ln(1000): an exponential falls by 60 dB over its time in this many time constants.
constexpr float kSixtyDecibels = 6.9078f;
// A voice below -80 dB is inaudible under anything else; stopping it there is no click.
constexpr float kSilentLevel = 1e-4f;
// How fast voices of an earlier play give way to a new Start.
constexpr float kRestartReleaseSeconds = 0.01f;
// The decay of what a stolen voice was playing.
constexpr float kResidualSeconds = 0.003f;
// The vibrato grows in over a note's first moments, as a player's would.
constexpr float kVibratoFadeSeconds = 0.25f;
// The filter's coefficients follow a sweep this often; finer steps are not heard.
constexpr int kCoefFrames = 16;
// The seed of every play: a song sounds the same each time.
constexpr std::uint64_t kNoiseSeed = 0x5374617277616b65ull;

float PerFrame(float seconds, int rate) {
  return std::exp(-kSixtyDecibels / std::max(1.0f, seconds * static_cast<float>(rate)));
}

// SplitMix64: seeds for the voices' own noise generators, one after another.
std::uint64_t NextSeed(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

// White noise in [-1, 1) from a xorshift32 state.
float Noise(std::uint32_t& s) {
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  return static_cast<float>(s >> 8) * (2.0f / 16777216.0f) - 1.0f;
}

// The correction that takes the step out of a jump at phase 0, so saw and square do not alias.
float Blep(float t, float dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

// Every wave starts a note near zero or on its way from it, so the attack ramp alone shapes
// the onset.
float Oscillator(Wave wave, float t, float dt, float pulse, std::uint32_t& noise) {
  switch (wave) {
    case Wave::Sine:
      return std::sin(2 * kPi * t);
    case Wave::Triangle:
      return t < 0.25f ? 4 * t : t < 0.75f ? 2 - 4 * t : 4 * t - 4;
    case Wave::Square: {
      float u = t + 1 - pulse;
      u -= std::floor(u);
      return (t < pulse ? 1.0f : -1.0f) + Blep(t, dt) - Blep(u, dt);
    }
    case Wave::Saw:
      return 2 * t - 1 - Blep(t, dt);
    case Wave::Noise:
      return Noise(noise);
  }
  return 0;
}

// Linear up to the knee, then bending smoothly (same slope at the knee) toward the ceiling,
// which it never passes.
float SoftPeak(float x) {
  constexpr float kRange = SongPlayer::kCeiling - SongPlayer::kKnee;
  const float size = std::fabs(x);
  if (size <= SongPlayer::kKnee) return x;
  return std::copysign(SongPlayer::kKnee + kRange * std::tanh((size - SongPlayer::kKnee) / kRange),
                       x);
}

}  // namespace

SongPlayer::SongPlayer(Song song, int sampleRate) : song_(std::move(song)), rate_(sampleRate) {
  const float rate = static_cast<float>(rate_);
  patches_.reserve(song_.instruments.size());
  for (const Instrument& in : song_.instruments) {
    const float angle = (in.pan + 1) * kPi / 4;  // equal power, 1 on both sides at the centre
    patches_.push_back(Patch{
        .wave = in.wave,
        .filter = in.filter,
        .pulse = in.pulse,
        .attackStep = 1.0f / std::max(1.0f, in.attack * rate),
        .decayCoef = PerFrame(in.decay, rate_),
        .sustain = in.sustain,
        .releaseCoef = PerFrame(in.release, rate_),
        .gainLeft = in.volume * std::cos(angle) * std::sqrt(2.0f),
        .gainRight = in.volume * std::sin(angle) * std::sqrt(2.0f),
        .cutoff = in.cutoff,
        .damping = std::sqrt(2.0f) * (1 - in.resonance) + 0.1f * in.resonance,
        .sweep = in.sweep,
        .sweepCoef = std::exp(-1.0f / std::max(1.0f, in.sweepTime * rate)),
        .vibratoStep = in.vibratoRate / rate,
        .vibratoDepth = in.vibratoDepth,
        .detuneRatio = in.detune > 0 ? std::exp2(in.detune / 1200.0f) : 1.0f,
        .drop = in.drop,
        .dropCoef = std::exp(-1.0f / std::max(1.0f, in.dropTime * rate)),
        .glides = in.drop > 0 || (in.vibratoRate > 0 && in.vibratoDepth > 0),
    });
  }
  voices_.resize(kVoices);
  mix_.resize(2 * kBlockFrames);
  loopNote_ = FirstNoteFrom(song_.loopStep);
  residualCoef_ = std::exp(-1.0f / (kResidualSeconds * rate));
}

std::size_t SongPlayer::FirstNoteFrom(std::int32_t step) const {
  return static_cast<std::size_t>(
      std::lower_bound(song_.notes.begin(), song_.notes.end(), step,
                       [](const Note& n, std::int32_t at) { return n.step < at; }) -
      song_.notes.begin());
}

void SongPlayer::Start(bool loop, int section) {
  const float quick = PerFrame(kRestartReleaseSeconds, rate_);
  for (Voice& v : voices_) {
    if (v.stage == Stage::Off) continue;
    v.stage = Stage::Release;
    v.releaseCoef = std::min(v.releaseCoef, quick);
  }
  playing_ = true;
  loop_ = loop && song_.loops;
  ended_ = false;
  // A pass that begins mid-song runs to the end and loops as one from the top would.
  startStep_ = SectionStep(song_, section);
  frame_ = 0;
  nextFrame_ = 0;
  nextNote_ = FirstNoteFrom(startStep_);
  passStart_ = 0;
  passFrom_ = startStep_;
  seed_ = kNoiseSeed;
  fade_ = 1;
  fadeStep_ = 0;
}

void SongPlayer::Stop() {
  if (!playing_ || fadeStep_ > 0) return;
  fadeStep_ = 1.0f / std::max(1.0f, kStopSeconds * static_cast<float>(rate_));
}

int SongPlayer::ActiveVoices() const {
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(),
                                        [](const Voice& v) { return v.stage != Stage::Off; }));
}

std::int64_t SongPlayer::NoteFrame(std::size_t note) const {
  return StepFrame(song_, passStart_ + song_.notes[note].step - passFrom_, rate_);
}

std::int64_t SongPlayer::PassEndFrame() const {
  return StepFrame(song_, passStart_ + song_.length - passFrom_, rate_);
}

// Starts every note due at this frame and finds the frame of the next thing to do.
void SongPlayer::Advance() {
  while (true) {
    if (nextNote_ < song_.notes.size() && NoteFrame(nextNote_) <= frame_) {
      const Note& note = song_.notes[nextNote_];
      const std::int64_t start = passStart_ + note.step - passFrom_;
      Trigger(note, StepFrame(song_, start + note.length, rate_) - StepFrame(song_, start, rate_));
      ++nextNote_;
      continue;
    }
    if (nextNote_ < song_.notes.size()) break;
    if (PassEndFrame() > frame_) break;
    if (!loop_) {
      ended_ = true;
      return;
    }
    // Back to the loop point: only the sequencer moves, the voices sound on.
    passStart_ += song_.length - passFrom_;
    passFrom_ = song_.loopStep;
    nextNote_ = loopNote_;
  }
  nextFrame_ = nextNote_ < song_.notes.size() ? NoteFrame(nextNote_) : PassEndFrame();
}

SongPlayer::Voice& SongPlayer::FreeVoice() {
  Voice* best = nullptr;
  for (Voice& v : voices_) {
    if (v.stage == Stage::Off) return v;
    // Releasing voices give way first, then the quietest, then the oldest.
    auto rank = [](const Voice& x) { return x.stage == Stage::Release ? 0 : 1; };
    if (!best || rank(v) < rank(*best) ||
        (rank(v) == rank(*best) &&
         (v.level < best->level || (v.level == best->level && v.serial < best->serial))))
      best = &v;
  }
  residualLeft_ += best->lastLeft;
  residualRight_ += best->lastRight;
  return *best;
}

void SongPlayer::SetPitchSteps(Voice& v) const {
  float pitch = v.pitch + v.drop;
  if (v.patch->vibratoDepth > 0) {
    const float grown = std::min(1.0f, v.age / kVibratoFadeSeconds);
    pitch += v.patch->vibratoDepth * grown * std::sin(2 * kPi * v.vibrato);
  }
  const float hz = 440.0f * std::exp2((pitch - 69.0f) / 12.0f);
  v.step = std::min(0.45f, hz / static_cast<float>(rate_));
  v.step2 = std::min(0.45f, v.step * v.patch->detuneRatio);
}

// The state-variable filter of a zero-delay design: stable at any cutoff, sweeps without zips.
void SongPlayer::SetFilter(Voice& v) const {
  const float hz = std::clamp(v.patch->cutoff * std::exp2(v.sweep), 20.0f,
                              0.45f * static_cast<float>(rate_));
  v.g = std::tan(kPi * hz / static_cast<float>(rate_));
  v.a1 = 1 / (1 + v.g * (v.g + v.patch->damping));
  v.a2 = v.g * v.a1;
  v.a3 = v.g * v.a2;
}

void SongPlayer::Trigger(const Note& note, std::int64_t gateFrames) {
  Voice& v = FreeVoice();
  const Patch& patch = patches_[static_cast<std::size_t>(note.instrument)];
  v = Voice{};
  v.stage = Stage::Attack;
  v.patch = &patch;
  v.serial = ++serial_;
  v.gateLeft = gateFrames;
  v.releaseCoef = patch.releaseCoef;
  v.gain = note.velocity;
  v.pitch = static_cast<float>(note.pitch);
  v.drop = patch.drop;
  v.sweep = patch.sweep;
  v.noise = static_cast<std::uint32_t>(NextSeed(seed_)) | 1u;
  SetPitchSteps(v);
  if (patch.filter != Filter::None) SetFilter(v);
  v.coefLeft = kCoefFrames;
}

void SongPlayer::RenderVoice(Voice& v, float* mix, int frames) {
  const Patch& p = *v.patch;
  const float seconds = 1.0f / static_cast<float>(rate_);
  for (int i = 0; i < frames; ++i) {
    if (v.gateLeft > 0) {
      --v.gateLeft;
    } else if (v.stage != Stage::Release) {
      v.stage = Stage::Release;
    }
    switch (v.stage) {
      case Stage::Attack:
        v.level += p.attackStep;
        if (v.level >= 1) {
          v.level = 1;
          v.stage = Stage::Decay;
        }
        break;
      case Stage::Decay:
        v.level = p.sustain + (v.level - p.sustain) * p.decayCoef;
        if (p.sustain == 0 && v.level < kSilentLevel) v.stage = Stage::Off;
        break;
      case Stage::Release:
        v.level *= v.releaseCoef;
        if (v.level < kSilentLevel) v.stage = Stage::Off;
        break;
      case Stage::Off:
        break;
    }
    if (v.stage == Stage::Off) {
      v.lastLeft = v.lastRight = 0;
      return;
    }

    if (p.glides) {
      v.drop *= p.dropCoef;
      v.vibrato += p.vibratoStep;
      v.vibrato -= std::floor(v.vibrato);
      v.age += seconds;
      SetPitchSteps(v);
    }
    // The phase moves before it is read, so a note's first frame is already under way.
    v.phase += v.step;
    v.phase -= std::floor(v.phase);
    float s = Oscillator(p.wave, v.phase, v.step, p.pulse, v.noise);
    if (p.detuneRatio != 1) {
      v.phase2 += v.step2;
      v.phase2 -= std::floor(v.phase2);
      s = 0.5f * (s + Oscillator(p.wave, v.phase2, v.step2, p.pulse, v.noise));
    }

    if (p.filter != Filter::None) {
      if (p.sweep > 0) {
        v.sweep *= p.sweepCoef;
        if (--v.coefLeft == 0) {
          SetFilter(v);
          v.coefLeft = kCoefFrames;
        }
      }
      const float v3 = s - v.ic2;
      const float v1 = v.a1 * v.ic1 + v.a2 * v3;
      const float v2 = v.ic2 + v.a2 * v.ic1 + v.a3 * v3;
      v.ic1 = 2 * v1 - v.ic1;
      v.ic2 = 2 * v2 - v.ic2;
      switch (p.filter) {
        case Filter::LowPass:
          s = v2;
          break;
        case Filter::HighPass:
          s = s - p.damping * v1 - v2;
          break;
        case Filter::BandPass:
          s = p.damping * v1;
          break;
        case Filter::None:
          break;
      }
    }

    s *= v.level * v.gain;
    v.lastLeft = s * p.gainLeft;
    v.lastRight = s * p.gainRight;
    mix[2 * i] += v.lastLeft;
    mix[2 * i + 1] += v.lastRight;
  }
}

void SongPlayer::Silence() {
  for (Voice& v : voices_) v.stage = Stage::Off;
  residualLeft_ = residualRight_ = 0;
}

void SongPlayer::Render(float* stereo, int frames) {
  while (playing_ && frames > 0) {
    while (!ended_ && frame_ == nextFrame_) Advance();
    int span = std::min(frames, kBlockFrames);
    if (!ended_) span = static_cast<int>(std::min<std::int64_t>(span, nextFrame_ - frame_));

    std::fill_n(mix_.begin(), 2 * span, 0.0f);
    bool sounding = false;
    for (Voice& v : voices_) {
      if (v.stage == Stage::Off) continue;
      RenderVoice(v, mix_.data(), span);
      sounding = true;
    }
    const float volume = song_.volume;
    for (int i = 0; i < span; ++i) {
      stereo[2 * i] += SoftPeak((mix_[2 * i] + residualLeft_) * volume) * fade_;
      stereo[2 * i + 1] += SoftPeak((mix_[2 * i + 1] + residualRight_) * volume) * fade_;
      residualLeft_ *= residualCoef_;
      residualRight_ *= residualCoef_;
      fade_ = std::max(0.0f, fade_ - fadeStep_);
    }
    stereo += 2 * span;
    frames -= span;
    frame_ += span;

    if (fadeStep_ > 0 && fade_ == 0) {
      Silence();
      playing_ = false;
    } else if (ended_ && !sounding &&
               std::max(std::fabs(residualLeft_), std::fabs(residualRight_)) < kSilentLevel) {
      playing_ = false;
    }
  }
}

}  // namespace sw::audio

/*
 * Sums clips and streams into one stereo signal, in blocks of at most 256 frames. Play turns a
 * clip into an entry of `voices_`, while a stream is restarted inside its own Sound. For a clip,
 * Stop and Hold merely set a fade count or a flag; MixBlock carries them out frame by frame, adds
 * each sound to its bus, drops finished voices and sends the sum of both buses through the
 * limiter. Voices point at entries of `sounds_`, which only grows, and `serial` tells newer voices
 * from older ones.
 */
#include "audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace sw::audio {
namespace {

constexpr int kBlockFrames = 256;
// Long enough that cutting a voice short does not click, short enough not to be heard as a tail.
constexpr float kFadeSeconds = 0.004f;

// The final sum in MixBlock reads `bus_[0]` as music and `bus_[1]` as effects, so the two must
// change together.
int Index(Bus bus) { return bus == Bus::Music ? 0 : 1; }

}  // namespace

// At 48000 Hz a fade takes 48000 * 0.004 = 192 frames. It is at least one frame at any rate,
// because MixBlock divides by it.
Mixer::Mixer(int sampleRate)
    : rate_(sampleRate),
      fadeFrames_(std::max(1, static_cast<int>(std::lround(sampleRate * kFadeSeconds)))),
      limiter_(sampleRate) {
  voices_.reserve(kMaxVoices);
  // Room for a full block of interleaved stereo, 512 floats, so MixBlock has nothing to allocate.
  for (std::vector<float>& bus : bus_) bus.resize(2 * kBlockFrames);
  scratch_.resize(2 * kBlockFrames);
}

void Mixer::AddClip(std::string name, std::vector<float> mono, Bus bus, int voices, float gain) {
  // Each Sound has its own heap block: voices keep raw pointers to it, and these must survive
  // `sounds_` growing.
  auto sound = std::make_unique<Sound>();
  sound->name = std::move(name);
  sound->bus = bus;
  sound->gain = gain;
  sound->maxVoices = std::max(1, voices);
  sound->mono = std::move(mono);
  sounds_.push_back(std::move(sound));
}

void Mixer::AddStream(std::string name, std::unique_ptr<Stream> stream, Bus bus, float gain) {
  auto sound = std::make_unique<Sound>();
  sound->name = std::move(name);
  sound->bus = bus;
  sound->gain = gain;
  sound->maxVoices = 1;
  sound->stream = std::move(stream);
  sounds_.push_back(std::move(sound));
}

Mixer::Sound* Mixer::Find(std::string_view name) {
  // The first match wins, so a second sound added under the same name is not reached by Play.
  for (const auto& sound : sounds_)
    if (sound->name == name) return sound.get();
  return nullptr;
}

const Mixer::Sound* Mixer::Find(std::string_view name) const {
  return const_cast<Mixer*>(this)->Find(name);
}

bool Mixer::Has(std::string_view name) const {
  return Find(name) != nullptr;
}

void Mixer::SetVolume(Bus bus, float volume) {
  (bus == Bus::Music ? music_ : effects_) = std::clamp(volume, 0.0f, 1.0f);
}

Mixer::Voice* Mixer::LastVoice(std::uint64_t source) {
  Voice* last = nullptr;
  // Fading voices are passed over: a second Stop reaches the voice started before the one already
  // fading.
  for (Voice& v : voices_)
    if (v.source == source && v.fadeLeft < 0 && (!last || v.serial > last->serial)) last = &v;
  return last;
}

void Mixer::Fade(Voice& voice) {
  // A voice already fading keeps its count; starting again would make its level jump back up.
  if (voice.fadeLeft < 0) voice.fadeLeft = fadeFrames_;
}

void Mixer::Play(std::uint64_t source, std::string_view name, bool loop, float volume,
                 bool held, int section) {
  Sound* sound = Find(name);
  if (!sound) return;
  volume = std::clamp(volume, 0.0f, 1.0f);
  const float ramp = held ? 0.0f : 1.0f;
  if (sound->stream) {
    // A stream exists once, so the new source takes it over, and Stop or Hold from the former one
    // no longer reaches it.
    sound->source = source;
    sound->held = held;
    sound->holdRamp = ramp;
    sound->volume = volume;
    sound->stream->Start(loop, section);
    return;
  }
  if (Voice* last = LastVoice(source); last && loop) Fade(*last);  // a loop restarts, never doubles

  // The clip's own limit: the newest voice takes the oldest's place.
  int sounding = 0;
  Voice* oldest = nullptr;
  for (Voice& v : voices_) {
    if (v.sound != sound || v.fadeLeft >= 0) continue;
    ++sounding;
    if (!oldest || v.serial < oldest->serial) oldest = &v;
  }
  // One fade is enough, as each call adds one voice. With a limit of 2 and two sounding, the
  // oldest fades and the new one makes two again.
  if (oldest && sounding >= sound->maxVoices) Fade(*oldest);
  // Fading voices count here too. The check keeps `voices_` within its reserved capacity, so
  // adding a voice does not reallocate.
  if (voices_.size() == kMaxVoices) {
    // The mix is full: the oldest voice of all goes at once.
    voices_.erase(std::min_element(voices_.begin(), voices_.end(),
                                   [](const Voice& a, const Voice& b) { return a.serial < b.serial; }));
  }
  voices_.push_back({sound, source, ++serial_, 0, volume, loop, held, ramp, -1});
}

void Mixer::Stop(std::uint64_t source) {
  if (Voice* last = LastVoice(source)) Fade(*last);
  for (const auto& sound : sounds_)
    if (sound->stream && sound->source == source) sound->stream->Stop();
}

void Mixer::Hold(std::uint64_t source, bool held) {
  if (Voice* last = LastVoice(source)) last->held = held;
  for (const auto& sound : sounds_)
    if (sound->stream && sound->source == source) sound->held = held;
}

void Mixer::StopAll() {
  voices_.clear();
  for (const auto& sound : sounds_)
    if (sound->stream) sound->stream->Stop();
}

bool Mixer::Sounding(std::uint64_t source) const {
  for (const Voice& v : voices_)
    if (v.source == source && v.fadeLeft < 0) return true;
  for (const auto& sound : sounds_)
    if (sound->stream && sound->source == source && sound->stream->Playing()) return true;
  return false;
}

int Mixer::Voices(std::string_view clip) const {
  int count = 0;
  for (const Voice& v : voices_) count += v.sound->name == clip && v.fadeLeft < 0 ? 1 : 0;
  return count;
}

void Mixer::MixBlock(float* stereo, int frames) {
  const std::size_t samples = 2 * static_cast<std::size_t>(frames);
  for (std::vector<float>& bus : bus_) std::fill_n(bus.begin(), samples, 0.0f);

  const float rampStep = 1.0f / static_cast<float>(fadeFrames_);
  for (Voice& v : voices_) {
    if (v.held && v.holdRamp <= 0) continue;
    const std::vector<float>& mono = v.sound->mono;
    float* out = bus_[Index(v.sound->bus)].data();
    const float level = v.sound->gain * v.volume;
    for (int i = 0; i < frames; ++i) {
      // The wrap comes before the read, so a loop goes from its last sample straight to its first;
      // an empty clip leaves here before it can be indexed.
      if (v.position >= mono.size()) {
        if (!v.loop || mono.empty()) break;
        v.position = 0;
      }
      v.holdRamp = std::clamp(v.holdRamp + (v.held ? -rampStep : rampStep), 0.0f, 1.0f);
      if (v.held && v.holdRamp <= 0) break;  // stands still here
      float gain = level * v.holdRamp;
      if (v.fadeLeft >= 0) {
        // With 192 fade frames the factors run 192/192, 191/192, down to 1/192; at 0 the voice
        // adds nothing more and is erased below.
        if (v.fadeLeft == 0) break;
        gain *= static_cast<float>(v.fadeLeft--) / static_cast<float>(fadeFrames_);
      }
      const float sample = mono[v.position++] * gain;
      out[2 * i] += sample;
      out[2 * i + 1] += sample;
    }
  }
  std::erase_if(voices_, [](const Voice& v) {
    return v.fadeLeft == 0 || (!v.loop && v.position >= v.sound->mono.size());
  });

  for (const auto& sound : sounds_) {
    if (!sound->stream || !sound->stream->Playing()) continue;
    if (sound->held && sound->holdRamp <= 0) continue;
    // A stream adds into the buffer it is given, so it gets a cleared one of its own, and its
    // level and hold ramp are applied before it joins the bus.
    std::fill_n(scratch_.begin(), samples, 0.0f);
    sound->stream->Render(scratch_.data(), frames);
    float* out = bus_[Index(sound->bus)].data();
    const float level = sound->gain * sound->volume;
    for (std::size_t i = 0; i < samples; i += 2) {
      sound->holdRamp =
          std::clamp(sound->holdRamp + (sound->held ? -rampStep : rampStep), 0.0f, 1.0f);
      out[i] += scratch_[i] * level * sound->holdRamp;
      out[i + 1] += scratch_[i + 1] * level * sound->holdRamp;
    }
  }

  const float* music = bus_[0].data();
  const float* effects = bus_[1].data();
  for (std::size_t i = 0; i < samples; ++i) stereo[i] = music[i] * music_ + effects[i] * effects_;
  // The limiter works on the finished sum, since two buses that each fit under the ceiling can
  // exceed it together.
  limiter_.Process(stereo, frames);
}

void Mixer::Render(float* stereo, int frames) {
  while (frames > 0) {
    // The buffers hold one block, so longer requests are split: 600 frames become 256, 256 and 88.
    const int block = std::min(frames, kBlockFrames);
    MixBlock(stereo, block);
    stereo += 2 * block;
    frames -= block;
  }
}

void Mixer::Render(std::int16_t* stereo, int frames) {
  float mixed[2 * kBlockFrames];
  while (frames > 0) {
    const int count = std::min(frames, kBlockFrames);
    MixBlock(mixed, count);
    // The limiter's ceiling of 0.891 becomes at most about 29195, which fits 16 bits without a
    // clamp here.
    for (int i = 0; i < 2 * count; ++i)
      stereo[i] = static_cast<std::int16_t>(std::lround(mixed[i] * 32767.0f));
    stereo += 2 * count;
    frames -= count;
  }
}

}  // namespace sw::audio

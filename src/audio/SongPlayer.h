#pragma once

// The soundtrack's sequencer and synthesiser: one Song, played as the mixer asks for samples.
//
// Everything a song needs is made when the player is: its notes, one patch per instrument, a
// fixed set of voices. Render then runs inside the audio callback and only counts frames and
// adds samples: no allocation, no lock, nothing computed ahead. A note starts on the very frame
// of its step (StepFrame), whatever the size of the blocks asked for, so a song renders the same
// samples every time, noise included (its generator is the player's own, seeded at Start).
//
// Voices are never cut: a note opens with an attack ramp and ends with its release; at the loop
// point the sequencer goes back while the voices that still sound carry on; Stop fades out.
// When more notes sound than there are voices, the quietest one gives way, and what it was
// playing decays over a few milliseconds instead of jumping to zero.
//
// The song's own level meets a soft knee: above kKnee the rare peaks where every part lands at
// once are rounded off below kCeiling, so a theme can sit at a full level without a single
// sample near full scale, and no song, however written, renders past kCeiling.

#include <cstdint>
#include <vector>

#include "audio/Mixer.h"
#include "audio/Song.h"

namespace sw::audio {

class SongPlayer final : public Stream {
 public:
  // Far more than any song of ours sounds at once, release tails included.
  static constexpr int kVoices = 48;
  // Stop: long enough to be heard as a fade, short enough that the next theme need not wait.
  static constexpr float kStopSeconds = 0.25f;
  // -7 dBFS and -3 dBFS.
  static constexpr float kKnee = 0.45f;
  static constexpr float kCeiling = 0.71f;

  SongPlayer(Song song, int sampleRate);
  // The voices point into the player's own patches.
  SongPlayer(const SongPlayer&) = delete;
  SongPlayer& operator=(const SongPlayer&) = delete;

  // From the top of `section` (SectionStep); `loop` goes back to the song's loop point at its
  // end (a song without one is heard once). Voices still sounding from before are released
  // quickly, not cut.
  void Start(bool loop, int section) override;
  void Start(bool loop) { Start(loop, 0); }
  void Stop() override;
  // From Start until a Stop has faded out, or until a song heard once has rung out.
  bool Playing() const override { return playing_; }
  // Adds `frames` interleaved stereo frames of the song into `stereo`.
  void Render(float* stereo, int frames) override;

  const Song& GetSong() const { return song_; }
  int SampleRate() const { return rate_; }
  // Frames rendered since Start.
  std::int64_t Frame() const { return frame_; }
  // The song's step the last Start began at.
  std::int32_t StartStep() const { return startStep_; }
  // Voices sounding now.
  int ActiveVoices() const;

 private:
  enum class Stage { Off, Attack, Decay, Release };

  // An instrument with its times turned into per-frame steps at the player's rate.
  struct Patch {
    Wave wave;
    Filter filter;
    float pulse;
    float attackStep;   // level added per frame
    float decayCoef;    // per frame, toward the sustain level
    float sustain;
    float releaseCoef;  // per frame, toward zero
    float gainLeft, gainRight;  // volume and pan
    float cutoff;
    float damping;  // the filter's 1/Q
    float sweep;
    float sweepCoef;
    float vibratoStep;  // of the vibrato's phase per frame, in turns
    float vibratoDepth;
    float detuneRatio;  // 1: one oscillator
    float drop;
    float dropCoef;
    bool glides;  // the pitch moves within a note (drop or vibrato)
  };

  struct Voice {
    Stage stage = Stage::Off;
    const Patch* patch = nullptr;
    std::uint64_t serial = 0;  // newer notes have larger ones
    std::int64_t gateLeft = 0;  // frames before the release
    float level = 0;
    float releaseCoef = 1;
    float gain = 0;
    float pitch = 0;  // semitones
    float phase = 0, phase2 = 0;  // turns
    float step = 0, step2 = 0;    // turns per frame
    float drop = 0;     // semitones above the pitch now
    float vibrato = 0;  // phase, turns
    float age = 0;      // seconds, for the vibrato's fade-in
    float sweep = 0;    // octaves above the cutoff now
    int coefLeft = 0;   // frames until the filter's coefficients are worked out again
    float g = 0, a1 = 0, a2 = 0, a3 = 0;  // filter coefficients
    float ic1 = 0, ic2 = 0;  // filter state
    std::uint32_t noise = 1;
    float lastLeft = 0, lastRight = 0;  // what it added last, for a stolen voice's decay
  };

  void Advance();
  std::size_t FirstNoteFrom(std::int32_t step) const;
  std::int64_t NoteFrame(std::size_t note) const;
  std::int64_t PassEndFrame() const;
  void Trigger(const Note& note, std::int64_t gateFrames);
  Voice& FreeVoice();
  void SetPitchSteps(Voice& v) const;
  void SetFilter(Voice& v) const;
  void RenderVoice(Voice& v, float* mix, int frames);
  void Silence();

  Song song_;
  int rate_;
  std::vector<Patch> patches_;
  std::vector<Voice> voices_;
  std::vector<float> mix_;  // one block, interleaved
  std::size_t loopNote_ = 0;  // the first note at or after the loop point
  std::int32_t startStep_ = 0;

  bool playing_ = false;
  bool loop_ = false;
  bool ended_ = false;  // the sequencer is past the end of a song heard once
  std::int64_t frame_ = 0;
  std::int64_t nextFrame_ = 0;  // of the next note or the end of this pass
  std::size_t nextNote_ = 0;
  std::int64_t passStart_ = 0;  // steps from Start to this pass's beginning
  std::int32_t passFrom_ = 0;   // the song's step this pass began at
  std::uint64_t serial_ = 0;
  std::uint64_t seed_ = 0;
  float fade_ = 1;      // the Stop fade, 1 while not stopping
  float fadeStep_ = 0;  // taken off per frame while stopping
  float residualLeft_ = 0, residualRight_ = 0;  // of stolen voices, decaying
  float residualCoef_ = 0;
};

}  // namespace sw::audio

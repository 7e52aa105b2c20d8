#pragma once

// A piece of the soundtrack as the synthesiser plays it: patches, and every note of the order
// list laid out on one time line of steps (a step is 1/stepsPerBeat of a beat). The text form,
// patterns and order list, is described in docs/music.md; ParseSong flattens it, so the player
// never looks up a pattern while it renders.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sw::audio {

enum class Wave { Sine, Triangle, Square, Saw, Noise };
enum class Filter { None, LowPass, HighPass, BandPass };

// A synthesiser patch. Times in seconds, pitch in semitones (MIDI numbers: 60 is C4).
struct Instrument {
  std::string name;
  Wave wave = Wave::Square;
  float pulse = 0.5f;  // square only: the share of a period spent high
  float attack = 0.005f;
  float decay = 0.2f;  // to within -60 dB of the sustain level
  float sustain = 0.7f;
  float release = 0.15f;  // to -60 dB
  float volume = 0.5f;
  float pan = 0;  // -1 left to 1 right
  Filter filter = Filter::None;
  float cutoff = 20000;  // Hz
  float resonance = 0;   // 0 to 0.95
  float sweep = 0;       // octaves above the cutoff a note opens at, closing down to it
  float sweepTime = 0.1f;  // the time constant of that close
  float vibratoRate = 0;   // Hz
  float vibratoDepth = 0;  // semitones
  float detune = 0;  // cents; a second oscillator that far above the first
  int pitch = 69;    // of a hit 'x'
  float drop = 0;    // semitones above the pitch a note starts at, falling away
  float dropTime = 0.05f;  // the time constant of that fall
};

struct Note {
  std::int32_t step;    // from the start of the song
  std::int32_t length;  // steps held before the release
  std::int32_t instrument;
  std::int32_t pitch;
  float velocity;  // 0 to 1
};

struct Song {
  int tempo = 120;  // beats per minute
  int stepsPerBeat = 4;
  float volume = 1;
  std::vector<Instrument> instruments;
  std::vector<Note> notes;  // ordered by step
  std::int32_t length = 0;    // steps of the whole order list
  // A theme goes back to `loopStep` at its end, for as long as it plays; a cue (a song without a
  // loop point) is heard once, whatever its player is asked.
  bool loops = false;
  std::int32_t loopStep = 0;
  // Where each order entry begins, every repeat its own, from 0: the places a play may start
  // at and still land on the song's phrases.
  std::vector<std::int32_t> sections;
};

// Size limits of the text: far above any theme, so a stray file is refused rather than read.
inline constexpr std::size_t kMaxSongBytes = 64 * 1024;
inline constexpr std::size_t kMaxSongLineChars = 512;
inline constexpr int kMaxPatternSteps = 64;
inline constexpr int kMaxTracksPerPattern = 8;
inline constexpr int kMaxPatternsPerEntry = 4;
inline constexpr int kMaxOrderEntries = 256;
inline constexpr int kMaxInstruments = 32;
inline constexpr int kMaxPatterns = 128;
// Notes of the whole flattened song: a few times the busiest theme.
inline constexpr std::size_t kMaxSongNotes = 32768;

// The song in `text`; on any fault nothing, and `error` one line: "<fileName>: line 14: ...".
std::optional<Song> ParseSong(std::string_view text, const std::string& fileName,
                              std::string& error);

// The song in `file`, its messages naming it `fileName` ("music/menu.song"); a file that cannot
// be read is refused as one that cannot be parsed.
std::optional<Song> LoadSong(const std::filesystem::path& file, const std::string& fileName,
                             std::string& error);

// The first frame of `step` (counted on past the end when a song loops): the same rounding for
// every step, so no step drifts however long a song plays.
inline std::int64_t StepFrame(const Song& song, std::int64_t step, int sampleRate) {
  const double frames = static_cast<double>(step) * 60.0 * sampleRate /
                        (static_cast<double>(song.tempo) * song.stepsPerBeat);
  return static_cast<std::int64_t>(frames + 0.5);
}

// The step section `section` begins at, counted on round the song's sections (0 for none).
inline std::int32_t SectionStep(const Song& song, int section) {
  if (song.sections.empty() || section <= 0) return 0;
  return song.sections[static_cast<std::size_t>(section) % song.sections.size()];
}

// The first time through, start to end, in seconds.
double SongSeconds(const Song& song);
// One pass from the loop point to the end, in seconds; 0 for a song that does not loop.
double LoopSeconds(const Song& song);

}  // namespace sw::audio

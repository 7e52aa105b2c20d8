/*
 * Turns the text of a song into a flat list of notes with absolute steps. Parser reads line by
 * line: instruments and patterns are stored, and order items are only collected. After the last
 * line, Finish unrolls the order through Entry, which copies pattern notes into the song, shifted
 * in time and pitch. An instrument must therefore stand before a pattern that uses it, while an
 * order line may come before its patterns. Helpers throw a Fault without a position, Parser adds
 * file and line, and ParseSong turns it into an error string.
 */
#include "audio/Song.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>

#include "platform/Escape.h"
#include "platform/Files.h"

namespace sw::audio {
namespace {

// The lowest and highest notes a track may name: C0 to B8.
constexpr int kLowestPitch = 12;
constexpr int kHighestPitch = 119;
constexpr float kSoftVelocity = 0.6f;

std::string Shown(std::string_view s) { return "'" + EscapeText(s) + "'"; }

// Thrown inside the parser only, caught by ParseSong: a fault stops the reading at once.
struct Fault {
  // Helpers below give only the cause; Parser::Fail puts the file and line in front of it.
  std::string message;
};

// Splits at runs of spaces and tabs, so no word is empty. The words are views into `line` and live
// only as long as its text.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// A '#' that begins a word opens a comment; inside one it is a sharp ("F#3").
std::size_t CommentStart(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i)
    if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) return i;
  return line.size();
}

bool IsName(std::string_view s) {
  // The characters allowed leave out '+', '@' and '*', which Entry uses to take an order item
  // apart.
  if (s.empty() || s.size() > 24) return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '-' || c == '_';
  });
}

std::string ExpectName(std::string_view s, const char* what) {
  if (!IsName(s))
    throw Fault{std::string("expected a name for the ") + what +
                " (letters, digits, '-', '_'; up to 24), found " + Shown(s)};
  return std::string(s);
}

#if defined(__cpp_lib_to_chars)
// Gives the shortest digits that read back as the same value, so a limit of 0.05 shows as "0.05"
// in a message.
std::string Number(double v) {
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
  return ec == std::errc() ? std::string(buffer, end) : "?";
}

// The whole word must be used up: "1.5x" is refused. "inf" and "nan" do pass here and are turned
// down by ParseNumber.
bool ReadNumber(std::string_view s, double& v) {
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && end == s.data() + s.size();
}
#else
// The web build's C++ library has no floating-point charconv: the C library stands in, held to
// what from_chars takes (no spaces, no '+', no hexadecimal), and to the shortest exact digits.
std::string Number(double v) {
  char buffer[32];
  // 17 significant digits are enough to restore any double, so the loop ends with an exact text at
  // the latest there.
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, v);
    if (std::strtod(buffer, nullptr) == v) break;
  }
  return buffer;
}

bool ReadNumber(std::string_view s, double& v) {
  if (s.empty() || s.find_first_of(" \t\n\r\f\v+xX") != std::string_view::npos) return false;
  // strtod needs a terminating zero, which a view into the line does not have.
  const std::string text(s);
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
  // refuse a good number.
  errno = 0;
  v = std::strtod(text.c_str(), &end);
  return errno != ERANGE && end == text.c_str() + text.size();
}
#endif

// Both limits are allowed values. The check is done in double, before callers narrow the result to
// float.
double ParseNumber(std::string_view s, double min, double max, const std::string& what) {
  double v = 0;
  if (!ReadNumber(s, v) || !std::isfinite(v))
    throw Fault{what + ": expected a number, found " + Shown(s)};
  if (!(v >= min && v <= max))
    throw Fault{what + ": expected " + Number(min) + " to " + Number(max) + ", found " +
                Shown(s)};
  return v;
}

int ParseWhole(std::string_view s, int min, int max, const std::string& what) {
  int v = 0;
  const std::string_view digits = s.starts_with('+') ? s.substr(1) : s;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  const bool whole = ec == std::errc() && end == digits.data() + digits.size();
  // A number too large for int is reported with the allowed range as well: a tempo of 99999999999
  // gets "expected 30 to 300", not "expected a whole number".
  if (ec == std::errc::result_out_of_range || (whole && (v < min || v > max)))
    throw Fault{what + ": expected " + std::to_string(min) + " to " + std::to_string(max) +
                ", found " + Shown(s)};
  if (!whole) throw Fault{what + ": expected a whole number, found " + Shown(s)};
  return v;
}

// "C4", "f#3", "Bb2": the pitch, or nothing when `s` is not a note; lower case plays soft.
std::optional<int> ParsePitch(std::string_view s) {
  // Semitones above C within an octave, indexed from the letter A.
  static constexpr int kLetter[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (s.size() < 2 || s.size() > 3) return std::nullopt;
  const char letter = s[0];
  int pitch = 0;
  if (letter >= 'A' && letter <= 'G') {
    pitch = kLetter[letter - 'A'];
  } else if (letter >= 'a' && letter <= 'g') {
    pitch = kLetter[letter - 'a'];
  } else {
    return std::nullopt;
  }
  std::size_t i = 1;
  // The octave digit belongs to the letter, not to the shifted pitch: "Cb4" is 0 - 1 + 60 = 59,
  // the same as "B3".
  if (s[i] == '#' || s[i] == 'b') pitch += s[i++] == '#' ? 1 : -1;
  // The length is compared first, so for "C#", where `i` is already 2, nothing past the end is
  // read. "C44" fails here too.
  if (i + 1 != s.size() || s[i] < '0' || s[i] > '9') return std::nullopt;
  // C4 is 60, as in MIDI. "F#3" gives 5 + 1 + 12 * 4 = 54 and "Bb2" gives 11 - 1 + 12 * 3 = 46.
  return pitch + 12 * (s[i] - '0' + 1);
}

// Tells a misspelt note from one outside the range: "H4" is unknown, while "B9" is a note, 131,
// but too high. What it returns is at least 12, so it cannot be mistaken for the -1 that marks an
// instrument's own pitch.
int ParseNoteName(std::string_view s, const std::string& what) {
  const std::optional<int> pitch = ParsePitch(s);
  if (!pitch) throw Fault{what + ": unknown note " + Shown(s)};
  if (*pitch < kLowestPitch || *pitch > kHighestPitch)
    throw Fault{what + ": note " + Shown(s) + " out of range (C0 to B8)"};
  return *pitch;
}

struct NamedWave {
  const char* name;
  Wave wave;
};
constexpr NamedWave kWaves[] = {{"sine", Wave::Sine},
                                {"triangle", Wave::Triangle},
                                {"square", Wave::Square},
                                {"saw", Wave::Saw},
                                {"noise", Wave::Noise}};

struct NamedFilter {
  const char* name;
  Filter filter;
};
constexpr NamedFilter kFilters[] = {{"none", Filter::None},
                                    {"low", Filter::LowPass},
                                    {"high", Filter::HighPass},
                                    {"band", Filter::BandPass}};

// Finds `s` in a table and returns the member that `field` points to, so one function serves waves
// and filters. The names passed on the way are gathered for the message, which lists the whole
// table when nothing matches.
template <typename T, std::size_t N, typename Entry>
T Lookup(std::string_view s, const Entry (&table)[N], T Entry::*field, const char* what) {
  std::string known;
  for (const Entry& e : table) {
    if (s == e.name) return e.*field;
    known += known.empty() ? "" : ", ";
    known += e.name;
  }
  throw Fault{std::string(what) + ": unknown " + Shown(s) + " (known: " + known + ")"};
}

// Sets the one field that `key` names. Fields whose keys are not given keep the values of a fresh
// Instrument.
void SetKey(Instrument& in, std::string_view key, std::string_view value) {
  const std::string k(key);
  // Durations share an upper limit of 10 seconds; the lower limit differs by key but is above 0 in
  // each call.
  auto seconds = [&](double min) { return static_cast<float>(ParseNumber(value, min, 10, k)); };
  if (key == "wave") {
    in.wave = Lookup(value, kWaves, &NamedWave::wave, "wave");
  } else if (key == "pulse") {
    in.pulse = static_cast<float>(ParseNumber(value, 0.05, 0.95, k));
  } else if (key == "attack") {
    in.attack = seconds(0.001);
  } else if (key == "decay") {
    in.decay = seconds(0.001);
  } else if (key == "sustain") {
    in.sustain = static_cast<float>(ParseNumber(value, 0, 1, k));
  } else if (key == "release") {
    in.release = seconds(0.005);
  } else if (key == "volume") {
    in.volume = static_cast<float>(ParseNumber(value, 0, 1, k));
  } else if (key == "pan") {
    in.pan = static_cast<float>(ParseNumber(value, -1, 1, k));
  } else if (key == "filter") {
    in.filter = Lookup(value, kFilters, &NamedFilter::filter, "filter");
  } else if (key == "cutoff") {
    in.cutoff = static_cast<float>(ParseNumber(value, 20, 20000, k));
  } else if (key == "resonance") {
    in.resonance = static_cast<float>(ParseNumber(value, 0, 0.95, k));
  } else if (key == "sweep") {
    in.sweep = static_cast<float>(ParseNumber(value, 0, 8, k));
  } else if (key == "sweeptime") {
    in.sweepTime = seconds(0.001);
  } else if (key == "vibrato") {
    in.vibratoRate = static_cast<float>(ParseNumber(value, 0, 20, k));
  } else if (key == "depth") {
    in.vibratoDepth = static_cast<float>(ParseNumber(value, 0, 2, k));
  } else if (key == "detune") {
    in.detune = static_cast<float>(ParseNumber(value, 0, 100, k));
  } else if (key == "pitch") {
    in.pitch = ParseNoteName(value, k);
  } else if (key == "drop") {
    in.drop = static_cast<float>(ParseNumber(value, 0, 48, k));
  } else if (key == "droptime") {
    in.dropTime = seconds(0.001);
  } else {
    throw Fault{"unknown instrument key " + Shown(key)};
  }
}

Instrument ParseInstrument(const std::vector<std::string_view>& words) {
  if (words.size() < 2) throw Fault{"'instrument' needs a name"};
  Instrument in;
  in.name = ExpectName(words[1], "instrument");
  std::vector<std::string_view> seen;
  for (std::size_t i = 2; i < words.size(); ++i) {
    const std::string_view w = words[i];
    // Splits at the first '='. Both "wave=" and "=sine" are refused, as either side would be
    // empty.
    const std::size_t eq = w.find('=');
    if (eq == std::string_view::npos || eq == 0 || eq + 1 == w.size())
      throw Fault{"expected key=value, found " + Shown(w)};
    const std::string_view key = w.substr(0, eq);
    if (std::find(seen.begin(), seen.end(), key) != seen.end())
      throw Fault{"key " + Shown(key) + " given twice"};
    seen.push_back(key);
    SetKey(in, key, w.substr(eq + 1));
  }
  return in;
}

struct Track {
  // An index into the song's instruments, not a pointer, because that list can still grow after
  // the track is read.
  int instrument;
  std::vector<Note> notes;  // steps from the pattern's start; pitch -1 for the instrument's own
};

// All tracks of a pattern have the same number of steps. A stored pattern has at least one track
// and one step, which Entry relies on when it takes a remainder by `steps`.
struct Pattern {
  int line;  // where it opens
  int steps = 0;
  std::vector<Track> tracks;
};

// Reads the words after the instrument's name, one step each. "C2 - . | x X" makes a C2 at step 0
// of length 2, a rest at step 2, a soft hit at step 3 and a full one at step 4: five steps, as the
// bar line takes none.
Track ParseTrack(const std::vector<std::string_view>& words, int instrument) {
  Track track{instrument, {}};
  int step = 0;
  bool holding = false;
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::string_view w = words[i];
    if (w == "|") continue;
    // Tested before the step is read, so exactly the maximum is allowed, and a bar line may still
    // follow it.
    if (step == kMaxPatternSteps)
      throw Fault{"more than " + std::to_string(kMaxPatternSteps) + " steps"};
    if (w == "-") {
      // `holding` is true only after a note has been added, so `back()` below has one to lengthen.
      // A '-' at the start or after a rest is refused.
      if (!holding) throw Fault{"step " + std::to_string(step + 1) + ": '-' holds no note"};
      ++track.notes.back().length;
    } else if (w == ".") {
      holding = false;
    } else {
      Note note{step, 1, instrument, -1, 1.0f};
      if (w == "x" || w == "X") {
        note.velocity = w == "x" ? kSoftVelocity : 1.0f;
      } else {
        note.pitch = ParseNoteName(w, "step " + std::to_string(step + 1));
        // ParseNoteName has already made sure that the first character is a letter from A to G in
        // either case, so this comparison is enough to tell lower case.
        if (w[0] >= 'a') note.velocity = kSoftVelocity;
      }
      track.notes.push_back(note);
      holding = true;
    }
    ++step;
  }
  if (step == 0) throw Fault{"a track of no steps"};
  return track;
}

// One order item as written, "verse+bass@-2*2", with the line it stands on.
struct OrderItem {
  // Items are resolved only after the whole text is read; the line is kept so that a fault can
  // still point to it.
  int line;
  std::string_view text;
};

class Parser {
 public:
  // Keeps a reference, so the name must outlive the parser.
  explicit Parser(const std::string& fileName) : fileName_(fileName) {}

  Song Parse(std::string_view text) {
    if (text.size() > kMaxSongBytes)
      throw Fault{fileName_ + ": larger than " + std::to_string(kMaxSongBytes) + " bytes"};
    // Some editors open a file they save with a byte order mark.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::size_t at = 0;
    while (at < text.size()) {
      std::size_t end = text.find('\n', at);
      if (end == std::string_view::npos) end = text.size();
      // Lines count from 1, which lets 0 mean "not seen" in `tempoLine_` and its siblings.
      ++line_;
      std::string_view l = text.substr(at, end - at);
      at = end + 1;
      if (l.ends_with('\r')) l.remove_suffix(1);
      // Measured before the comment is cut off, so a long comment counts towards the limit too.
      if (l.size() > kMaxSongLineChars)
        Fail("longer than " + std::to_string(kMaxSongLineChars) + " characters");
      l = l.substr(0, CommentStart(l));
      try {
        Line(Words(l));
      } catch (Fault& f) {
        // Adds the position to a fault from Line. The checks outside the `try` call Fail
        // themselves, so no message gets the prefix twice.
        Fail(f.message);
      }
    }
    if (open_) {
      // Points to the line that opened the pattern, as the end of the text says little about where
      // 'end' was left out.
      line_ = open_->line;
      Fail("pattern has no 'end'");
    }
    return Finish();
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw Fault{fileName_ + ": line " + std::to_string(line_) + ": " + what};
  }

  void Line(const std::vector<std::string_view>& words) {
    if (words.empty()) return;
    // Comments are already gone, so they may hold any bytes; elsewhere only printable ASCII is
    // accepted. The casts matter where `char` is signed and bytes from 0x80 up would be negative.
    for (std::string_view w : words)
      for (const char c : w)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f)
          throw Fault{"unexpected character in " + Shown(w)};
    const std::string_view head = words[0];
    // Inside a pattern only 'end' and instrument names count as a first word, so a word such as
    // "tempo" is looked up as an instrument here.
    if (open_) {
      if (head == "end") {
        Expect(words, 1);
        if (open_->tracks.empty()) throw Fault{"pattern " + Shown(openName_) + " is empty"};
        patterns_.emplace(openName_, std::move(*open_));
        // Moving from the pattern leaves the optional filled, so it must be emptied for the next
        // line to be read as outside a pattern.
        open_.reset();
        return;
      }
      const auto in = std::find_if(song_.instruments.begin(), song_.instruments.end(),
                                   [&](const Instrument& i) { return i.name == head; });
      if (in == song_.instruments.end())
        throw Fault{"unknown instrument " + Shown(head) + " (or a pattern without 'end')"};
      if (open_->tracks.size() == kMaxTracksPerPattern)
        throw Fault{"more than " + std::to_string(kMaxTracksPerPattern) + " tracks in a pattern"};
      Track track =
          ParseTrack(words, static_cast<int>(in - song_.instruments.begin()));
      // Counts the steps as ParseTrack does, without bar lines. The first track sets the pattern's
      // length and later ones must match it.
      const int steps = static_cast<int>(std::count_if(
          words.begin() + 1, words.end(), [](std::string_view w) { return w != "|"; }));
      if (!open_->tracks.empty() && steps != open_->steps)
        throw Fault{std::to_string(steps) + " steps where the pattern's first track has " +
                    std::to_string(open_->steps)};
      open_->steps = steps;
      open_->tracks.push_back(std::move(track));
      return;
    }
    if (head == "tempo") {
      Once(words[0], tempoLine_);
      Expect(words, 2);
      song_.tempo = ParseWhole(words[1], 30, 300, "tempo");
    } else if (head == "steps") {
      Once(words[0], stepsLine_);
      Expect(words, 2);
      song_.stepsPerBeat = ParseWhole(words[1], 1, 8, "steps");
    } else if (head == "volume") {
      Once(words[0], volumeLine_);
      Expect(words, 2);
      song_.volume = static_cast<float>(ParseNumber(words[1], 0, 2, "volume"));
    } else if (head == "loop") {
      Once(words[0], loopLine_);
      Expect(words, 1);
      // The index of the next item to come: after "order a b" it is 2. If nothing follows, it
      // equals the final size, which Finish refuses.
      loopItem_ = order_.size();
    } else if (head == "instrument") {
      Instrument in = ParseInstrument(words);
      for (const Instrument& other : song_.instruments)
        if (other.name == in.name) throw Fault{"instrument " + Shown(in.name) + " defined twice"};
      if (song_.instruments.size() == kMaxInstruments)
        throw Fault{"more than " + std::to_string(kMaxInstruments) + " instruments"};
      song_.instruments.push_back(std::move(in));
    } else if (head == "pattern") {
      Expect(words, 2);
      openName_ = ExpectName(words[1], "pattern");
      if (patterns_.contains(openName_))
        throw Fault{"pattern " + Shown(openName_) + " defined twice"};
      if (patterns_.size() == kMaxPatterns)
        throw Fault{"more than " + std::to_string(kMaxPatterns) + " patterns"};
      open_ = Pattern{line_, 0, {}};
    } else if (head == "order") {
      if (words.size() < 2) throw Fault{"'order' names no pattern"};
      // Several order lines simply add up. Names are not looked up yet, so the patterns may be
      // defined further down.
      for (std::size_t i = 1; i < words.size(); ++i) order_.push_back({line_, words[i]});
    } else if (head == "end") {
      throw Fault{"'end' outside a pattern"};
    } else {
      throw Fault{"unknown word " + Shown(head)};
    }
  }

  // `count` includes the first word: 1 means the word stands alone, 2 that it takes one value.
  void Expect(const std::vector<std::string_view>& words, std::size_t count) const {
    if (words.size() != count)
      throw Fault{Shown(words[0]) + " takes " +
                  (count == 1 ? std::string("nothing after it") : "one value") + ", found " +
                  std::to_string(words.size() - 1)};
  }

  void Once(std::string_view word, int& seenAt) const {
    if (seenAt)
      throw Fault{Shown(word) + " given twice (first on line " + std::to_string(seenAt) + ")"};
    seenAt = line_;
  }

  // "verse+bass@-2*2": the patterns heard together, each shifted by some semitones, repeated.
  // A pattern shorter than the longest of its entry plays again until that one ends.
  void Entry(const OrderItem& item) {
    // Moves the current line back to the item's own, so that Finish reports a fault there and not
    // at the end of the text.
    line_ = item.line;
    std::string_view text = item.text;
    int repeats = 1;
    // The repeat is taken off first, so it applies to the whole entry. "verse+bass@-2*2" leaves
    // "verse+bass@-2", which gives verse unshifted and bass two semitones down, played twice.
    if (const std::size_t star = text.rfind('*'); star != std::string_view::npos) {
      repeats = ParseWhole(text.substr(star + 1), 1, 16, Shown(text) + ": repeat");
      text = text.substr(0, star);
    }
    struct Part {
      // Points into `patterns_`, which no longer changes once the order is being unrolled.
      const Pattern* pattern;
      int transpose;
    };
    std::vector<Part> parts;
    int steps = 0;
    while (true) {
      const std::size_t plus = text.find('+');
      std::string_view part = text.substr(0, plus);
      int transpose = 0;
      if (const std::size_t atSign = part.find('@'); atSign != std::string_view::npos) {
        transpose = ParseWhole(part.substr(atSign + 1), -24, 24, Shown(part) + ": transpose");
        part = part.substr(0, atSign);
      }
      const auto found = patterns_.find(std::string(part));
      // Also catches a stray '+' as in "verse+": the empty name after it cannot be a stored
      // pattern.
      if (found == patterns_.end()) throw Fault{"unknown pattern " + Shown(part)};
      parts.push_back({&found->second, transpose});
      steps = std::max(steps, found->second.steps);
      if (plus == std::string_view::npos) break;
      text = text.substr(plus + 1);
    }
    if (parts.size() > kMaxPatternsPerEntry)
      throw Fault{Shown(item.text) + ": more than " + std::to_string(kMaxPatternsPerEntry) +
           " patterns at once"};
    // With a longest pattern of 32 steps, one of 16 plays at 0 and 16; one of 12 would be cut off
    // in its third pass and is refused.
    for (const Part& p : parts)
      if (steps % p.pattern->steps != 0)
        throw Fault{Shown(item.text) + ": a pattern of " + std::to_string(p.pattern->steps) +
                    " steps does not fit " + std::to_string(steps) + " a whole number of times"};
    for (int r = 0; r < repeats; ++r) {
      // Each repeat counts as an entry and gets a section of its own, so "verse*3" adds three
      // places where play can begin.
      if (++entries_ > kMaxOrderEntries)
        throw Fault{"more than " + std::to_string(kMaxOrderEntries) + " order entries"};
      song_.sections.push_back(song_.length);
      for (const Part& p : parts) {
        for (int at = 0; at < steps; at += p.pattern->steps) {
          for (const Track& t : p.pattern->tracks) {
            // A copy, since the pattern's own note is needed unshifted for later passes and
            // entries.
            for (Note n : t.notes) {
              // From a step of the pattern to one of the song: step 3 in the second pass of a
              // 16-step pattern, in an entry that begins at 64, becomes 3 + 64 + 16 = 83.
              n.step += song_.length + at;
              // Only named notes are transposed: with "@-2" a C2 goes from 36 to 34, while an 'x'
              // keeps its instrument's pitch.
              n.pitch = n.pitch < 0
                            ? song_.instruments[static_cast<std::size_t>(n.instrument)].pitch
                            : n.pitch + p.transpose;
              if (n.pitch < kLowestPitch || n.pitch > kHighestPitch)
                throw Fault{Shown(item.text) + ": transposed out of range (C0 to B8)"};
              // Repeats and transposed reuse let a short text unroll into very many notes, so the
              // limit is checked on each one.
              if (song_.notes.size() == kMaxSongNotes)
                throw Fault{"more than " + std::to_string(kMaxSongNotes) + " notes in the song"};
              song_.notes.push_back(n);
            }
          }
        }
      }
      // Moved on only after all parts are placed, because they all begin at the same step.
      song_.length += steps;
    }
  }

  Song Finish() {
    // These two faults concern the file as a whole and so carry no line number.
    if (!tempoLine_) throw Fault{fileName_ + ": no 'tempo' line"};
    if (order_.empty()) throw Fault{fileName_ + ": no 'order' line"};
    if (loopLine_ && loopItem_ == order_.size()) {
      line_ = loopLine_;
      Fail("'loop' has no order entry after it");
    }
    for (std::size_t i = 0; i < order_.size(); ++i) {
      if (loopLine_ && i == loopItem_) {
        song_.loops = true;
        // Taken before the item is unrolled, so it is the step where that item begins: after two
        // 16-step entries it is 32.
        song_.loopStep = song_.length;
      }
      try {
        Entry(order_[i]);
      } catch (Fault& f) {
        Fail(f.message);
      }
    }
    // Entry adds notes pattern by pattern and track by track, so their steps jump back and forth.
    // The stable sort puts them in order of time and keeps notes of the same step in the order
    // they were added.
    std::stable_sort(song_.notes.begin(), song_.notes.end(),
                     [](const Note& a, const Note& b) { return a.step < b.step; });
    // A member is not moved by a plain return; the parser has no song left afterwards and serves
    // for one text only.
    return std::move(song_);
  }

  const std::string& fileName_;
  Song song_;
  int line_ = 0;
  int tempoLine_ = 0, stepsLine_ = 0, volumeLine_ = 0, loopLine_ = 0;
  std::size_t loopItem_ = 0;  // the first order item after the 'loop' line
  // Repeats included, so it can exceed the number of items in `order_`.
  int entries_ = 0;
  std::map<std::string, Pattern, std::less<>> patterns_;
  // Filled between a 'pattern' line and its 'end'; it decides how Line reads the next line.
  std::optional<Pattern> open_;
  std::string openName_;
  std::vector<OrderItem> order_;
};

}  // namespace

// `error` is written only when the result is empty. Other exceptions than Fault, such as a failed
// allocation, pass through to the caller.
std::optional<Song> ParseSong(std::string_view text, const std::string& fileName,
                              std::string& error) {
  try {
    return Parser(fileName).Parse(text);
  } catch (Fault& f) {
    error = std::move(f.message);
    return std::nullopt;
  }
}

// `file` is what gets read, `fileName` only what messages call it. A read error gets the name
// here, as faults from ParseSong already carry it.
std::optional<Song> LoadSong(const std::filesystem::path& file, const std::string& fileName,
                             std::string& error) {
  const std::optional<std::string> text = ReadSmallFile(file, kMaxSongBytes, error);
  if (!text) {
    error = fileName + ": " + error;
    return std::nullopt;
  }
  return ParseSong(*text, fileName, error);
}

// One pass through the order, in seconds: 64 steps at tempo 120 with 4 steps per beat last 64 * 60
// / 480 = 8. Both divisors must be above 0, which the parser's ranges ensure for values given in
// the text.
double SongSeconds(const Song& song) {
  return song.length * 60.0 / (static_cast<double>(song.tempo) * song.stepsPerBeat);
}

// The part that is repeated, from `loopStep` to the end: with the loop at step 32 of those 64 it
// is 4 seconds. A result of 0 means that the song does not loop.
double LoopSeconds(const Song& song) {
  if (!song.loops) return 0;
  return (song.length - song.loopStep) * 60.0 /
         (static_cast<double>(song.tempo) * song.stepsPerBeat);
}

}  // namespace sw::audio

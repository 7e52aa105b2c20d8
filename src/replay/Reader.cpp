/*
 * Checks a replay's bytes from start to end before a game plays them, then hands out the input
 * frame by frame. Open goes through the mark, the header, the game's version, the events and the
 * trailer, and gives a Reader only when all of them hold, so Next can replay without expecting
 * faults. The Reader keeps the bytes, and each pass makes its own Cursor over them, while events_
 * and frame_ hold the place in the run. Peek stops after the header.
 */
#include "replay/Reader.h"

#include <algorithm>
#include <limits>

#include "flow/Rules.h"
#include "platform/Escape.h"
#include "platform/Files.h"

namespace sw::replay {

using namespace codec;

namespace {

// The file's start: its mark, then a format this game reads.
bool ReadMark(Cursor& s, std::uint64_t& format) {
  if (s.bytes.size() < kMagic.size() || s.bytes.substr(0, kMagic.size()) != kMagic)
    return s.Refuse("not a replay (no replay mark at its start)");
  s.at = kMagic.size();
  if (!s.Varint(format)) return false;
  if (format == 0 || format > kFormat)
    return s.Refuse(
        "replay format " + std::to_string(format) + " is " +
        (format == 0 ? "unknown" : "newer than this game reads (" + std::to_string(kFormat) + ")"));
  return true;
}

// Each value's range comes from its entry in RecordedKeys. A key the file leaves out is simply
// absent from h.stored: no fallback is filled in here.
bool ReadStoredKeys(Cursor& s, Header& h) {
  std::size_t count = 0;
  if (!s.Number(count, 0, kMaxStoredKeys, "a stored key count")) return false;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t keyAt = s.at;
    std::string key;
    if (!s.String(key, kMaxKeyName, "a stored key")) return false;
    const auto& known = RecordedKeys();
    const auto it =
        std::find_if(known.begin(), known.end(), [&](const StoredKey& k) { return k.key == key; });
    if (it == known.end()) return s.Fail("stored key '" + EscapeText(key) + "' unknown", keyAt);
    if (h.stored.contains(key)) return s.Fail("stored key '" + key + "' twice", keyAt);
    std::int64_t value = 0;
    if (!s.Signed(value, it->min, it->max, ("stored " + key).c_str())) return false;
    h.stored.emplace(std::move(key), static_cast<int>(value));
  }
  return true;
}

// The header's fields, what the run started from, checked one by one.
bool ReadMeta(Cursor& s, std::uint64_t format, Header& h) {
  if (!s.String(h.game, kMaxGameVersion, "a game version")) return false;
  // Format 1 goes straight on to the level; from format 2 the digest is there, though it may be
  // empty.
  if (format >= kFirstDigestFormat && !s.String(h.digest, kMaxDigest, "a build digest", true))
    return false;
  if (!s.Number(h.level, 1, rules::kLevels, "level")) return false;
  if (!s.Number(h.ship, 1, rules::kShips, "ship")) return false;
  if (!s.Varint(h.seed)) return false;
  if (!s.Fixed(h.random.state, 8) || !s.Fixed(h.random.inc, 8)) return false;
  if (!s.Varint(h.date)) return false;
  if (!s.Number(h.width, 1, kMaxSide, "screen width")) return false;
  if (!s.Number(h.height, 1, kMaxSide, "screen height")) return false;
  if (!s.Float(h.timeScale, 0, kMaxTimeScale, "the time scale")) return false;
  std::uint8_t ads = 0, flags = 0;
  const std::size_t adsAt = s.at;
  if (!s.Byte(ads)) return false;
  // The cast below relies on Off having the highest value in ads::Fill.
  if (ads > static_cast<std::uint8_t>(ads::Fill::Off))
    return s.Fail("ad answer " + std::to_string(ads) + " unknown", adsAt);
  h.ads = static_cast<ads::Fill>(ads);
  const std::size_t flagsAt = s.at;
  if (!s.Byte(flags)) return false;
  // A bit above the three known ones is refused: 9 & ~7 leaves 8.
  if (flags & ~kFlags) return s.Fail("unknown header flags", flagsAt);
  h.adOpen = flags & kAdOpen;
  h.focusShown = flags & kFocusShown;
  h.focusBlocked = flags & kFocusBlocked;
  if (!s.Number(h.focusWay, 0, kFocusWays, "the focus's way") ||
      !s.Number(h.focusStepIn, 0, kMaxFrames, "the focus's next step"))
    return false;
  return ReadStoredKeys(s, h);
}

// The header: its length, then its fields, which must fill it exactly.
bool ReadHeader(Cursor& s, std::uint64_t format, Header& h) {
  std::uint64_t size = 0;
  const std::size_t sizeAt = s.at;
  if (!s.Varint(size)) return false;
  // Compared with the bytes left rather than added to s.at, where a huge size could wrap round.
  if (size > s.bytes.size() - s.at) return s.Truncated();
  const std::size_t end = s.at + size;
  if (!ReadMeta(s, format, h)) return false;
  // ReadMeta does not know `end`, so a wrong length is caught only here; end - size is where the
  // fields began.
  if (s.at != end)
    return s.Fail("a header of " + std::to_string(size) + " bytes holding " +
                      std::to_string(s.at - (end - size)) + " bytes of fields",
                  sizeAt);
  return true;
}

// The run's end: its frames, its outcome and score, and the header's seal.
bool ReadTrailer(Cursor& s, Trailer& t, std::uint64_t& seal) {
  std::uint8_t outcome = 0;
  std::int64_t score = 0;
  if (!s.Number(t.frames, 0, kMaxFrames, "a frame count") || !s.Byte(outcome)) return false;
  if (outcome > static_cast<std::uint8_t>(Outcome::Left))
    return s.Fail("outcome " + std::to_string(outcome) + " unknown", s.at - 1);
  t.outcome = static_cast<Outcome>(outcome);
  if (!s.Signed(score, std::numeric_limits<std::int32_t>::min(),
                std::numeric_limits<std::int32_t>::max(), "score") ||
      !s.Fixed(seal, 4))
    return false;
  t.score = static_cast<std::int32_t>(score);
  return true;
}

}  // namespace

// Needs only the bytes up to the header's end. The game's version, the events and the seal go
// unchecked, so Open may still refuse a file whose header was read here.
std::optional<Header> Reader::Peek(std::string_view bytes, std::string& error) {
  Cursor s(bytes);
  Header h;
  std::uint64_t format = 0;
  if (!ReadMark(s, format) || !ReadHeader(s, format, h)) {
    error = s.error;
    return std::nullopt;
  }
  return h;
}

std::optional<Reader> Reader::Open(std::string bytes, std::string& error,
                                   std::string_view gameVersion, bool* otherGame) {
  if (otherGame) *otherGame = false;
  if (bytes.size() > kMaxFileBytes) {
    error = "larger than a replay can be (" + std::to_string(bytes.size()) + " bytes)";
    return std::nullopt;
  }
  Reader r(std::move(bytes));
  Cursor s(r.bytes_);
  std::uint64_t format = 0;
  if (!ReadMark(s, format) || !ReadHeader(s, format, r.header_)) {
    error = s.error;
    return std::nullopt;
  }
  // Asked before the events are read, so a file from another version is reported as such even if
  // its events would not decode.
  if (r.header_.game != gameVersion) {
    if (otherGame) *otherGame = true;
    error = "recorded by starwake " + EscapeText(r.header_.game) + "; this is starwake " +
            std::string(gameVersion) + ", which may play it differently";
    return std::nullopt;
  }
  if (!r.ReadBody(s)) {
    error = s.error;
    return std::nullopt;
  }
  r.Rewind();
  return r;
}

bool Reader::ReadBody(Cursor& s) {
  // The cursor must stand right after the header here: the seal covers everything from the mark's
  // first byte up to it. It is compared once the trailer has been read.
  const std::uint32_t seal = Crc32(std::string_view(bytes_).substr(0, s.at));
  const std::size_t countAt = s.at;
  if (!s.Varint(count_)) return false;
  eventsAt_ = s.at;
  // Every event takes a byte at least.
  if (count_ > bytes_.size() - s.at)
    return s.Refuse(std::to_string(count_) + " events claimed at byte " + std::to_string(countAt) +
                    ", more than the " + std::to_string(bytes_.size() - s.at) +
                    " bytes after it can hold");
  // Every event read once, as the game will read them.
  Rewind();
  if (!ReadAll(s, nullptr)) return false;
  const std::size_t trailerAt = s.at;
  std::uint64_t sealRead = 0;
  if (!ReadTrailer(s, trailer_, sealRead)) return false;
  if (s.at != bytes_.size())
    return s.Fail(std::to_string(bytes_.size() - s.at) + " bytes after the end", s.at);
  // Frames count from 0, so an event at frame 59 needs a run of at least 60. Without events
  // EventFrame() is 0, which would refuse an empty run of 0 frames, hence the test of count_.
  if (const std::uint64_t last = events_.EventFrame(); count_ > 0 && last >= trailer_.frames)
    return s.Refuse("an event at frame " + std::to_string(last) + " of a run of " +
                    std::to_string(trailer_.frames) + " frames, at byte " +
                    std::to_string(trailerAt));
  if (sealRead != seal)
    return s.Refuse("the header does not belong with the rest (its seal at byte " +
                    std::to_string(s.at - 4) + " differs: another run's header?)");
  return true;
}

// A new EventReader also drops the names, recent points, held keys and pads gathered so far, which
// the first events must not be read against.
void Reader::Rewind() {
  events_ = EventReader(eventsAt_, count_);
  frame_ = 0;
}

// At the end both arguments stay as they were. Frames without events still count, and carry the
// held keys and pads.
bool Reader::Next(InputFrame& input, AfterFrame& after) {
  if (frame_ >= trailer_.frames) return false;
  Cursor s(bytes_);
  s.at = events_.At();
  // The file was read whole by Open: a fault cannot come up here.
  events_.ReadFrame(s, frame_, input, after, nullptr);
  ++frame_;
  return true;
}

// Works on a copy, bytes included, so that this Reader keeps its place in the run.
std::vector<Reader::EventPlace> Reader::Places() const {
  Reader copy = *this;
  copy.Rewind();
  Cursor s(copy.bytes_);
  s.at = copy.events_.At();
  std::vector<EventPlace> places;
  copy.ReadAll(s, &places);
  return places;
}

// Decodes to check the events and, if `places` is given, to list them; the input itself is
// overwritten each time round. Expects events_ and frame_ fresh from Rewind.
bool Reader::ReadAll(Cursor& s, std::vector<EventPlace>* places) {
  InputFrame input;
  AfterFrame after;
  while (events_.More()) {
    if (!events_.ReadFrame(s, frame_, input, after, places)) return false;
    ++frame_;
    // Straight to the next event's frame: frames without events need no reading.
    if (events_.Pending()) frame_ = events_.EventFrame();
  }
  return true;
}

// A refusal for the game's version can be told from other faults here only by the error's text.
std::optional<Reader> Load(const std::filesystem::path& file, std::string& error,
                           std::string_view gameVersion) {
  std::optional<std::string> bytes = ReadSmallFile(file, kMaxFileBytes, error);
  if (!bytes) return std::nullopt;
  return Reader::Open(std::move(*bytes), error, gameVersion);
}

}  // namespace sw::replay

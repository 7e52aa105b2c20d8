#include "replay/Reader.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "flow/Rules.h"
#include "platform/Escape.h"
#include "platform/Files.h"
#include "replay/Codec.h"

namespace sw::replay {

using namespace codec;

// A cursor over the file; the first fault it meets is the one reported, with its place.
struct Reader::Stream {
  explicit Stream(std::string_view b) : bytes(b) {}
  std::string_view bytes;
  std::size_t at = 0;
  std::string error;

  bool Fail(const std::string& what, std::size_t where) {
    if (error.empty()) error = what + " at byte " + std::to_string(where);
    return false;
  }
  bool Truncated() {
    if (error.empty()) error = "truncated at byte " + std::to_string(bytes.size());
    return false;
  }
  bool Byte(std::uint8_t& b) {
    if (at >= bytes.size()) return Truncated();
    b = static_cast<std::uint8_t>(bytes[at++]);
    return true;
  }
  bool Varint(std::uint64_t& v) {
    const std::size_t start = at;
    v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      std::uint8_t b = 0;
      if (!Byte(b)) return false;
      if (shift == 63 && b > 1) break;
      v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
      if (!(b & 0x80)) return true;
    }
    return Fail("a number too long", start);
  }
  bool Fixed(std::uint64_t& v, int count) {
    if (bytes.size() - at < static_cast<std::size_t>(count) || at > bytes.size())
      return Truncated();
    v = 0;
    for (int i = 0; i < count; ++i)
      v |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(bytes[at + i])) << (8 * i);
    at += static_cast<std::size_t>(count);
    return true;
  }
  // A whole number within [min, max], named `what` in the message.
  template <class T>
  bool Number(T& out, std::uint64_t min, std::uint64_t max, const char* what) {
    const std::size_t start = at;
    std::uint64_t v = 0;
    if (!Varint(v)) return false;
    if (v < min || v > max)
      return Fail(std::string(what) + " " + std::to_string(v) + " out of range (" +
                      std::to_string(min) + " to " + std::to_string(max) + ")",
                  start);
    out = static_cast<T>(v);
    return true;
  }
  bool Signed(std::int64_t& out, std::int64_t min, std::int64_t max, const char* what) {
    const std::size_t start = at;
    std::uint64_t v = 0;
    if (!Varint(v)) return false;
    out = UnZigZag(v);
    if (out < min || out > max)
      return Fail(std::string(what) + " " + std::to_string(out) + " out of range", start);
    return true;
  }
  bool String(std::string& out, std::size_t max, const char* what) {
    const std::size_t start = at;
    std::uint64_t size = 0;
    if (!Varint(size)) return false;
    if (size == 0 || size > max)
      return Fail(std::string(what) + " of " + std::to_string(size) + " bytes", start);
    if (bytes.size() - at < size) return Truncated();
    out.assign(bytes.substr(at, size));
    at += size;
    if (!Printable(out)) return Fail(std::string(what) + " with unprintable bytes", start);
    return true;
  }
  bool Float(float& out, float min, float max, const char* what) {
    const std::size_t start = at;
    std::uint64_t v = 0;
    if (!Fixed(v, 4)) return false;
    out = FromBits(static_cast<std::uint32_t>(v));
    if (!std::isfinite(out) || out < min || out > max)
      return Fail(std::string(what) + " out of range", start);
    return true;
  }
};

namespace {

// The header from its first byte, checked field by field. `game` is left to the caller.
bool ReadHeader(Reader::Stream&, Header&);

}  // namespace

std::optional<Header> Reader::Peek(std::string_view bytes, std::string& error) {
  Stream s(bytes);
  if (bytes.size() < kMagic.size() || bytes.substr(0, kMagic.size()) != kMagic) {
    error = "not a replay (no replay mark at its start)";
    return std::nullopt;
  }
  s.at = kMagic.size();
  std::uint64_t format = 0;
  if (!s.Varint(format)) {
    error = s.error;
    return std::nullopt;
  }
  if (format == 0 || format > kFormat) {
    error = "replay format " + std::to_string(format) + " is " +
            (format == 0 ? "unknown" : "newer than this game reads (" + std::to_string(kFormat) + ")");
    return std::nullopt;
  }
  std::uint64_t size = 0;
  const std::size_t sizeAt = s.at;
  if (!s.Varint(size)) {
    error = s.error;
    return std::nullopt;
  }
  if (size > bytes.size() - s.at) {
    s.Truncated();
    error = s.error;
    return std::nullopt;
  }
  const std::size_t end = s.at + size;
  Header h;
  if (!ReadHeader(s, h)) {
    error = s.error;
    return std::nullopt;
  }
  if (s.at != end) {
    s.Fail("a header of " + std::to_string(size) + " bytes holding " +
               std::to_string(s.at - (end - size)) + " bytes of fields",
           sizeAt);
    error = s.error;
    return std::nullopt;
  }
  return h;
}

namespace {

bool ReadHeader(Reader::Stream& s, Header& h) {
  if (!s.String(h.game, kMaxGameVersion, "a game version")) return false;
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
  if (ads > static_cast<std::uint8_t>(ads::Fill::Off))
    return s.Fail("ad answer " + std::to_string(ads) + " unknown", adsAt);
  h.ads = static_cast<ads::Fill>(ads);
  const std::size_t flagsAt = s.at;
  if (!s.Byte(flags)) return false;
  if (flags & ~kFlags) return s.Fail("unknown header flags", flagsAt);
  h.adOpen = flags & kAdOpen;
  h.focusShown = flags & kFocusShown;
  h.focusBlocked = flags & kFocusBlocked;
  if (!s.Number(h.focusWay, 0, kFocusWays, "the focus's way") ||
      !s.Number(h.focusStepIn, 0, kMaxFrames, "the focus's next step"))
    return false;
  std::size_t count = 0;
  if (!s.Number(count, 0, kMaxStoredKeys, "a stored key count")) return false;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t keyAt = s.at;
    std::string key;
    if (!s.String(key, kMaxKeyName, "a stored key")) return false;
    const auto& known = RecordedKeys();
    const auto it = std::find_if(known.begin(), known.end(),
                                 [&](const StoredKey& k) { return k.key == key; });
    if (it == known.end())
      return s.Fail("stored key '" + EscapeText(key) + "' unknown", keyAt);
    if (h.stored.contains(key)) return s.Fail("stored key '" + key + "' twice", keyAt);
    std::int64_t value = 0;
    if (!s.Signed(value, it->min, it->max, ("stored " + key).c_str())) return false;
    h.stored.emplace(std::move(key), static_cast<int>(value));
  }
  return true;
}

}  // namespace

std::optional<Reader> Reader::Open(std::string bytes, std::string& error,
                                   std::string_view gameVersion, bool* otherGame) {
  if (otherGame) *otherGame = false;
  if (bytes.size() > kMaxFileBytes) {
    error = "larger than a replay can be (" + std::to_string(bytes.size()) + " bytes)";
    return std::nullopt;
  }
  std::optional<Header> header = Peek(bytes, error);
  if (!header) return std::nullopt;
  if (header->game != gameVersion) {
    if (otherGame) *otherGame = true;
    error = "recorded by starwake " + EscapeText(header->game) + "; this is starwake " +
            std::string(gameVersion) + ", which may play it differently";
    return std::nullopt;
  }
  Reader r(std::move(bytes));
  r.header_ = std::move(*header);
  Stream s(r.bytes_);
  // Past the magic, the format and the header, as Peek read them.
  s.at = kMagic.size();
  std::uint64_t skip = 0;
  s.Varint(skip);
  s.Varint(skip);
  s.at += skip;
  const std::uint32_t seal = Crc32(std::string_view(r.bytes_).substr(0, s.at));
  const std::size_t countAt = s.at;
  if (!s.Varint(r.count_)) {
    error = s.error;
    return std::nullopt;
  }
  r.eventsAt_ = s.at;
  // Every event takes a byte at least.
  if (r.count_ > r.bytes_.size() - s.at) {
    error = std::to_string(r.count_) + " events claimed at byte " + std::to_string(countAt) +
            ", more than the " + std::to_string(r.bytes_.size() - s.at) +
            " bytes after it can hold";
    return std::nullopt;
  }

  // Every event read once, as the game will read them.
  r.Rewind();
  if (!r.ReadAll(s, error, nullptr)) return std::nullopt;
  const std::size_t trailerAt = s.at;
  std::uint8_t outcome = 0;
  std::int64_t score = 0;
  std::uint64_t sealRead = 0;
  if (!s.Number(r.trailer_.frames, 0, kMaxFrames, "a frame count") || !s.Byte(outcome)) {
    error = s.error;
    return std::nullopt;
  }
  if (outcome > static_cast<std::uint8_t>(Outcome::Left)) {
    error = "outcome " + std::to_string(outcome) + " unknown at byte " + std::to_string(s.at - 1);
    return std::nullopt;
  }
  r.trailer_.outcome = static_cast<Outcome>(outcome);
  if (!s.Signed(score, std::numeric_limits<std::int32_t>::min(),
                std::numeric_limits<std::int32_t>::max(), "score") ||
      !s.Fixed(sealRead, 4)) {
    error = s.error;
    return std::nullopt;
  }
  r.trailer_.score = static_cast<std::int32_t>(score);
  if (s.at != r.bytes_.size()) {
    error = std::to_string(r.bytes_.size() - s.at) + " bytes after the end at byte " +
            std::to_string(s.at);
    return std::nullopt;
  }
  if (const std::uint64_t last = r.state_.eventFrame; r.count_ > 0 && last >= r.trailer_.frames) {
    error = "an event at frame " + std::to_string(last) + " of a run of " +
            std::to_string(r.trailer_.frames) + " frames, at byte " + std::to_string(trailerAt);
    return std::nullopt;
  }
  if (sealRead != seal) {
    error = "the header does not belong with the rest (its seal at byte " +
            std::to_string(s.at - 4) + " differs: another run's header?)";
    return std::nullopt;
  }
  r.Rewind();
  return r;
}

void Reader::Rewind() {
  state_ = State{};
  state_.at = eventsAt_;
  frame_ = 0;
}

bool Reader::Next(InputFrame& input, AfterFrame& after) {
  if (frame_ >= trailer_.frames) return false;
  Stream s(bytes_);
  s.at = state_.at;
  std::string error;
  // The file was read whole by Open: a fault cannot come up here.
  ReadFrame(s, input, after, error, nullptr);
  ++frame_;
  return true;
}

std::vector<Reader::EventPlace> Reader::Places() const {
  Reader copy = *this;
  copy.Rewind();
  Stream s(copy.bytes_);
  s.at = copy.state_.at;
  std::vector<EventPlace> places;
  std::string error;
  copy.ReadAll(s, error, &places);
  return places;
}

bool Reader::ReadAll(Stream& s, std::string& error, std::vector<EventPlace>* places) {
  InputFrame input;
  AfterFrame after;
  while (state_.read < count_ || state_.pendingEvent) {
    if (!ReadFrame(s, input, after, error, places)) return false;
    ++frame_;
    // Straight to the next event's frame: frames without events need no reading.
    if (state_.pendingEvent) frame_ = state_.eventFrame;
  }
  return true;
}

bool Reader::ReadFrame(Stream& s, InputFrame& input, AfterFrame& after, std::string& error,
                       std::vector<EventPlace>* places) {
  State& st = state_;
  input.pointer.clear();
  input.keys.clear();
  input.padsAdded.clear();
  input.padsRemoved.clear();
  input.focusLost = input.focusGained = input.quit = false;
  after = {};
  std::uint64_t number = 0;  // of the event being read, from 1
  auto fail = [&] {
    error = s.error + " (event " + std::to_string(number) + " of " + std::to_string(count_) + ")";
    return false;
  };
  auto name = [&](std::string& out) {
    const std::size_t at = s.at;
    std::uint64_t ref = 0;
    if (!s.Varint(ref)) return false;
    if (ref == 0) {
      if (st.names.size() >= kMaxNames) return s.Fail("more key names than a replay holds", at);
      if (!s.String(out, kMaxKeyName, "a key name")) return false;
      st.names.push_back(out);
      return true;
    }
    if (ref > st.names.size()) return s.Fail("key name " + std::to_string(ref) + " unknown", at);
    out = st.names[ref - 1];
    return true;
  };
  auto axisValue = [&](float before, float& out) {
    const std::size_t at = s.at;
    std::uint64_t v = 0;
    if (!s.Varint(v)) return false;
    if (v == 1) return s.Float(out, -1, 1, "a pad axis");
    if (v & 1) return s.Fail("a pad axis written in no known way", at);
    const std::int64_t raw = PadAxisToRaw(before) + UnZigZag(v >> 1);
    if (raw < -32768 || raw > 32767) return s.Fail("a pad axis out of range", at);
    out = PadAxisFromRaw(static_cast<int>(raw));
    return true;
  };
  auto coordinate = [&](std::vector<float>& recent, std::uint8_t code, float& out) {
    const std::size_t at = s.at;
    const float last = recent.front();
    switch (code) {
      case kSame:
        out = last;
        break;
      case kRecent: {
        std::uint8_t index = 0;
        if (!s.Byte(index)) return false;
        if (index == 0 || index >= recent.size())
          return s.Fail("a recent point " + std::to_string(index) + " unknown", at);
        out = recent[index];
        break;
      }
      case kWhole: {
        std::int64_t d = 0;
        if (!IsWhole(last)) return s.Fail("a whole step from a fraction", at);
        if (!s.Signed(d, -2 * static_cast<std::int64_t>(kWholeLimit),
                      2 * static_cast<std::int64_t>(kWholeLimit), "a pointer step"))
          return false;
        out = static_cast<float>(static_cast<std::int64_t>(last) + d);
        if (!IsWhole(out)) return s.Fail("a pointer step out of range", at);
        break;
      }
      default: {
        std::int64_t d = 0;
        if (!s.Signed(d, -0xffffffffll, 0xffffffffll, "a pointer step")) return false;
        const std::int64_t o = static_cast<std::int64_t>(Ordered(last)) + d;
        if (o < 0 || o > 0xffffffffll) return s.Fail("a pointer step out of range", at);
        out = FromOrdered(static_cast<std::uint32_t>(o));
        break;
      }
    }
    if (!std::isfinite(out) || std::abs(out) > kMaxCoordinate)
      return s.Fail("a pointer point out of range", at);
    MoveToFront(recent, out);
    return true;
  };

  std::size_t inFrame = 0;
  for (;;) {
    number = st.read + 1;
    if (!st.pendingEvent) {
      if (st.read >= count_) break;
      st.eventAt = s.at;
      std::uint8_t first = 0;
      if (!s.Byte(first)) return fail();
      st.kind = first >> 4;
      std::uint64_t delta = first & 15;
      if (st.kind == kStep) {
        if (st.read == 0) {
          s.Fail("a pointer step before any event", st.eventAt);
          return fail();
        }
        st.codes = first & 15;
        delta = 1;
      } else if (delta == 15) {
        std::uint64_t more = 0;
        if (!s.Varint(more)) return fail();
        delta = more > kMaxFrames ? kMaxFrames + 1 : delta + more;
      }
      if (st.kind >= kKinds) {
        s.Fail("event kind " + std::to_string(st.kind) + " unknown", st.eventAt);
        return fail();
      }
      st.eventFrame += delta;
      if (st.eventFrame > kMaxFrames) {
        s.Fail("a frame out of range", st.eventAt);
        return fail();
      }
      st.pendingEvent = true;
    }
    if (st.eventFrame > frame_) break;  // the event waits for its frame
    const std::uint8_t kind = st.kind;
    const std::size_t eventAt = st.eventAt;
    if (++inFrame > kMaxEventsInFrame) {
      s.Fail("more than " + std::to_string(kMaxEventsInFrame) + " events in frame " +
                 std::to_string(st.eventFrame + 1),
             eventAt);
      return fail();
    }
    if (places) places->push_back({eventAt, st.eventFrame, kind});
    st.pendingEvent = false;
    ++st.read;
    switch (kind) {
      case kDown:
      case kMove:
      case kUp:
      case kStep: {
        std::uint8_t codes = st.codes;
        const std::size_t codesAt = s.at;
        if (kind != kStep && !s.Byte(codes)) return fail();
        if (codes > 15) {
          s.Fail("a pointer point written in no known way", codesAt);
          return fail();
        }
        Vec2 at;
        if (!coordinate(st.recent[0], codes & 3, at.x) ||
            !coordinate(st.recent[1], codes >> 2, at.y))
          return fail();
        input.pointer.push_back({kind == kDown ? PointerEvent::Kind::Down
                                 : kind == kUp ? PointerEvent::Kind::Up
                                               : PointerEvent::Kind::Move,
                                 at});
        break;
      }
      case kKey: {
        std::string key;
        if (!name(key)) return fail();
        input.keys.push_back(std::move(key));
        break;
      }
      case kHeld: {
        std::size_t n = 0;
        if (!s.Number(n, 0, kMaxHeld, "a held key count")) return fail();
        st.held.resize(n);
        for (std::string& key : st.held)
          if (!name(key)) return fail();
        break;
      }
      case kPads: {
        std::size_t n = 0;
        if (!s.Number(n, 0, kMaxPads, "a pad count")) return fail();
        st.pads.assign(n, PadState{});
        for (PadState& pad : st.pads) {
          std::int64_t id = 0;
          if (!s.Signed(id, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                        "a pad"))
            return fail();
          pad.id = static_cast<int>(id);
          for (float& v : pad.axes)
            if (!axisValue(0, v)) return fail();
        }
        break;
      }
      case kPadAxes: {
        std::size_t index = 0;
        std::uint8_t mask = 0;
        if (st.pads.empty()) {
          s.Fail("a pad moved with none plugged in", eventAt);
          return fail();
        }
        if (!s.Number(index, 0, st.pads.size() - 1, "a pad index")) return fail();
        const std::size_t maskAt = s.at;
        if (!s.Byte(mask)) return fail();
        if (mask == 0 || mask >= (1u << kPadAxes)) {
          s.Fail("a pad's axes written in no known way", maskAt);
          return fail();
        }
        for (std::size_t a = 0; a < kPadAxes; ++a)
          if ((mask & (1u << a)) && !axisValue(st.pads[index].axes[a], st.pads[index].axes[a]))
            return fail();
        break;
      }
      case kPadAdded:
      case kPadRemoved: {
        std::int64_t id = 0;
        if (!s.Signed(id, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                      "a pad"))
          return fail();
        (kind == kPadAdded ? input.padsAdded : input.padsRemoved).push_back(static_cast<int>(id));
        break;
      }
      case kFocusLost:
        input.focusLost = true;
        break;
      case kFocusGained:
        input.focusGained = true;
        break;
      case kAdShown:
      case kAdGone:
        after.adOpen = kind == kAdShown;
        break;
      default: {  // kCheck
        std::uint64_t hash = 0;
        if (!s.Fixed(hash, 8)) return fail();
        after.check = hash;
        break;
      }
    }
  }
  st.at = s.at;
  input.held = st.held;
  input.pads = st.pads;
  return true;
}


std::optional<Reader> Load(const std::filesystem::path& file, std::string& error,
                           std::string_view gameVersion) {
  std::optional<std::string> bytes = ReadSmallFile(file, kMaxFileBytes, error);
  if (!bytes) return std::nullopt;
  return Reader::Open(std::move(*bytes), error, gameVersion);
}

}  // namespace sw::replay

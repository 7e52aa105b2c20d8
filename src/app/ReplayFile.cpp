/*
 * Packs a level's run into the bytes of a replay file. Frame turns one frame's input into events,
 * and AdChanged and Check add to that same frame, so they must come before the next Frame call.
 * Recent coordinates, key names, held keys and pads carry over between frames, so a reader has to
 * rebuild them in the same order. Finish sets the header before the events and the trailer after
 * them.
 */
#include "app/ReplayFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "app/ReplayCodec.h"
#include "flow/Rules.h"
#include "flow/Vocabulary.h"
#include "platform/Escape.h"
#include "prefs/Choices.h"
#include "progress/Teaching.h"

namespace sw::replay {

using namespace codec;

std::string_view OutcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::Won:
      return "won";
    case Outcome::Lost:
      return "lost";
    case Outcome::Left:
      return "left";
    case Outcome::Unfinished:
      break;
  }
  return "unfinished";
}

// Built once, so callers may hold the reference. ReplayDesk::Begin clamps each stored value into
// min..max.
const std::vector<StoredKey>& RecordedKeys() {
  static const std::vector<StoredKey> keys = [] {
    std::vector<StoredKey> k;
    for (const prefs::Choice& c : {prefs::kSlowGame, prefs::kContinues, prefs::kFingerGap})
      k.push_back({c.key, c.min, c.max, c.fallback});
    for (std::string_view key : progress::kTeachingKeys) k.push_back({key, 0, 1, 0});
    k.push_back({vocab::key::Lock, 1, rules::kLevels + 1, 1});
    return k;
  }();
  return keys;
}

std::uint32_t Crc32(std::string_view bytes) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t crc = 0xffffffffu;
  for (char ch : bytes) crc = table[(crc ^ static_cast<std::uint8_t>(ch)) & 0xff] ^ (crc >> 8);
  return crc ^ 0xffffffffu;
}

// --- writing ---------------------------------------------------------------------------------

Writer::Writer(Header header) : header_(std::move(header)) {}

// The first byte holds the kind in its high four bits and the frames since the last event in its
// low four. A gap of 15 or more stores 15 there and the rest as a varint: 20 gives 15, then 5. Ad
// and check events count from frames_ - 1, so their callers first make sure a frame exists, or the
// subtraction would wrap.
void Writer::Begin(std::uint8_t kind) {
  // An event after the frame just added (a check) belongs to that frame.
  const std::uint64_t frame = frames_ - (kind >= kAdShown ? 1 : 0);
  const std::uint64_t delta = frame - lastFrame_;
  lastFrame_ = frame;
  ++count_;
  if (delta < 15) {
    events_.push_back(static_cast<char>((kind << 4) | delta));
    return;
  }
  events_.push_back(static_cast<char>((kind << 4) | 15));
  PutVarint(events_, delta - 15);
}

// Tries the last value, then the other recent ones, then a whole-number step (540 to 537 stores
// -3), then the difference of the two Ordered forms. Comparing bits rather than values keeps -0
// apart from 0.
void Writer::Coordinate(Axis& axis, float value, std::uint8_t& code, std::string& payload) {
  std::vector<float>& recent = axis.recent;
  const float last = recent.front();
  const auto found = std::find_if(recent.begin(), recent.end(),
                                  [&](float v) { return Bits(v) == Bits(value); });
  if (found == recent.begin()) {
    code = kSame;
  } else if (found != recent.end()) {
    code = kRecent;
    payload.push_back(static_cast<char>(found - recent.begin()));
  } else if (IsWhole(value) && IsWhole(last)) {
    code = kWhole;
    PutVarint(payload, ZigZag(static_cast<std::int64_t>(value) - static_cast<std::int64_t>(last)));
  } else {
    code = kNear;
    PutVarint(payload, ZigZag(static_cast<std::int64_t>(Ordered(value)) -
                              static_cast<std::int64_t>(Ordered(last))));
  }
  MoveToFront(recent, value);
}

// A known name is written as its index plus one; 0 announces a new one, its text following. The
// first name gets index 0, so its next use writes 1.
void Writer::Name(std::string_view name) {
  const auto it = names_.find(name);
  if (it != names_.end()) {
    PutVarint(events_, it->second + 1);
    return;
  }
  PutVarint(events_, 0);
  PutString(events_, name);
  names_.emplace(name, static_cast<std::uint32_t>(names_.size()));
}

// The low bit tells two forms apart. A value that survives the trip through its raw integer is
// stored as a step from `before`: +3 zigzags to 6 and is written as 12. Any other writes 1, then
// its four bytes.
void Writer::AxisValue(float value, float before) {
  const int raw = PadAxisToRaw(value);
  if (Bits(PadAxisFromRaw(raw)) == Bits(value)) {
    PutVarint(events_, ZigZag(raw - PadAxisToRaw(before)) << 1);
    return;
  }
  PutVarint(events_, 1);
  PutFixed(events_, Bits(value), 4);
}

void Writer::Frame(const InputFrame& input) {
  for (std::size_t i = 0; i < input.pointer.size(); ++i) {
    const PointerEvent& e = input.pointer[i];
    if (e.kind == PointerEvent::Kind::Move && i + 1 < input.pointer.size()) continue;
    std::uint8_t cx = 0, cy = 0;
    std::string payload;
    Coordinate(x_, e.screen.x, cx, payload);
    Coordinate(y_, e.screen.y, cy, payload);
    const std::uint8_t codes = static_cast<std::uint8_t>(cx | (cy << 2));
    // A move in the frame right after the last event's needs no gap, so kind and codes share one
    // byte. lastFrame_ is 0 before any event as well as after one in frame 0; count_ tells the two
    // apart.
    if (e.kind == PointerEvent::Kind::Move && frames_ == lastFrame_ + 1 && count_ > 0) {
      lastFrame_ = frames_;
      ++count_;
      events_.push_back(static_cast<char>((kStep << 4) | codes));
    } else {
      Begin(e.kind == PointerEvent::Kind::Down ? kDown
            : e.kind == PointerEvent::Kind::Move ? kMove
                                                 : kUp);
      events_.push_back(static_cast<char>(codes));
    }
    events_.append(payload);
  }
  for (std::size_t i = 0; i < input.keys.size(); ++i) {
    Begin(kKey);
    Name(input.keys.Name(i));
  }
  if (input.held != held_) {
    Begin(kHeld);
    PutVarint(events_, input.held.size());
    for (std::size_t i = 0; i < input.held.size(); ++i) Name(input.held.Name(i));
    held_ = input.held;
  }
  const bool samePads =
      input.pads.size() == pads_.size() &&
      std::equal(input.pads.begin(), input.pads.end(), pads_.begin(),
                 [](const PadState& a, const PadState& b) { return a.id == b.id; });
  // A change in the pads' number, ids or order writes them whole, axes measured from 0. Otherwise
  // a pad that moved writes a mask and its changed axes.
  if (!samePads) {
    Begin(kPads);
    PutVarint(events_, input.pads.size());
    for (const PadState& pad : input.pads) {
      PutVarint(events_, ZigZag(pad.id));
      for (float v : pad.axes) AxisValue(v, 0);
    }
  } else {
    for (std::size_t p = 0; p < input.pads.size(); ++p) {
      std::uint8_t mask = 0;
      for (std::size_t a = 0; a < kPadAxes; ++a)
        if (Bits(input.pads[p].axes[a]) != Bits(pads_[p].axes[a])) mask |= 1u << a;
      if (mask == 0) continue;
      Begin(kPadAxes);
      PutVarint(events_, p);
      events_.push_back(static_cast<char>(mask));
      for (std::size_t a = 0; a < kPadAxes; ++a)
        if (mask & (1u << a)) AxisValue(input.pads[p].axes[a], pads_[p].axes[a]);
    }
  }
  pads_ = input.pads;
  for (int id : input.padsAdded) {
    Begin(kPadAdded);
    PutVarint(events_, ZigZag(id));
  }
  for (int id : input.padsRemoved) {
    Begin(kPadRemoved);
    PutVarint(events_, ZigZag(id));
  }
  if (input.focusLost) Begin(kFocusLost);
  if (input.focusGained) Begin(kFocusGained);
  ++frames_;
}

void Writer::AdChanged(bool open) {
  if (frames_ > 0) Begin(open ? kAdShown : kAdGone);
}

void Writer::Check(std::uint64_t hash) {
  if (frames_ == 0) return;
  Begin(kCheck);
  PutFixed(events_, hash, 8);
}

// Changes nothing in the writer, so the recorder can call it when a level is won and again when
// the run closes.
std::string Writer::Finish(const Trailer& trailer) const {
  std::string out(kMagic);
  PutVarint(out, kFormat);
  const std::string header = EncodeHeader(header_);
  PutVarint(out, header.size());
  out.append(header);
  const std::uint32_t seal = Crc32(out);
  PutVarint(out, count_);
  out.append(events_);
  PutVarint(out, trailer.frames);
  out.push_back(static_cast<char>(trailer.outcome));
  PutVarint(out, ZigZag(trailer.score));
  PutFixed(out, seal, 4);
  return out;
}


}  // namespace sw::replay

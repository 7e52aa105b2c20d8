/*
 * Turns a replay's packed events back into input, one frame at a time. ReadFrame reads an event's
 * head for its kind and frame, then its body through the decoder table, and stops at the first
 * head that belongs to a later frame, which stays pending in the members. Bodies are written
 * against earlier ones, so events must be read from the first on, with frames asked for in rising
 * order and the cursor placed at At(). A fault leaves its reason in the cursor, and ReadFrame adds
 * the event's number.
 */
#include "replay/EventReader.h"

#include <cmath>
#include <limits>
#include <utility>

namespace sw::replay {

using namespace codec;

namespace {

// A pad's axis, written as a step from `before` in SDL's raw units or as the float itself.
bool AxisValue(Cursor& s, float before, float& out) {
  const std::size_t at = s.at;
  std::uint64_t v = 0;
  if (!s.Varint(v)) return false;
  if (v == 1) return s.Float(out, -1, 1, "a pad axis");
  if (v & 1) return s.Fail("a pad axis written in no known way", at);
  // Even values are steps: 6 gives UnZigZag(3), two raw units down. Halving v first keeps the step
  // within 2^62 either way, so the sum cannot overflow before the range check.
  const std::int64_t raw = PadAxisToRaw(before) + UnZigZag(v >> 1);
  if (raw < -32768 || raw > 32767) return s.Fail("a pad axis out of range", at);
  out = PadAxisFromRaw(static_cast<int>(raw));
  return true;
}

// One axis of the pointer, written as `code` says against the values it had lately.
bool Coordinate(Cursor& s, std::vector<float>& recent, std::uint8_t code, float& out) {
  const std::size_t at = s.at;
  const float last = recent.front();
  switch (code) {
    case kSame:
      out = last;
      break;
    case kRecent: {
      std::uint8_t index = 0;
      if (!s.Byte(index)) return false;
      // Index 0 would be the last value itself, which kSame writes without a byte, so it is
      // refused.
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
      // The step counts neighbouring floats: 1.0 has the order 0xbf800000, and a step of 1 leads
      // to the bits 0x3f800001, the next float up. Summing in 64 bits lets a step out of the
      // 32-bit range show.
      const std::int64_t o = static_cast<std::int64_t>(Ordered(last)) + d;
      if (o < 0 || o > 0xffffffffll) return s.Fail("a pointer step out of range", at);
      out = FromOrdered(static_cast<std::uint32_t>(o));
      break;
    }
  }
  // Near steps can land on the bits of infinity or NaN, and whole steps can reach 16777216, past
  // the coordinate limit.
  if (!std::isfinite(out) || std::abs(out) > kMaxCoordinate)
    return s.Fail("a pointer point out of range", at);
  // Done whatever the code was, since later indexes count from the list as this value leaves it.
  MoveToFront(recent, out);
  return true;
}

bool PadId(Cursor& s, int& id) {
  std::int64_t v = 0;
  if (!s.Signed(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), "a pad"))
    return false;
  id = static_cast<int>(v);
  return true;
}

}  // namespace

// By kind, in the order of codec::Kind.
const std::array<EventReader::Decoder, kKinds> EventReader::kDecoders{
    &EventReader::Pointer,      // kDown
    &EventReader::Pointer,      // kMove
    &EventReader::Pointer,      // kUp
    &EventReader::Key,          // kKey
    &EventReader::Held,         // kHeld
    &EventReader::Pads,         // kPads
    &EventReader::PadAxes,      // kPadAxes
    &EventReader::PadPlugged,   // kPadAdded
    &EventReader::PadPlugged,   // kPadRemoved
    &EventReader::FocusLost,    // kFocusLost
    &EventReader::FocusGained,  // kFocusGained
    &EventReader::AdChanged,    // kAdShown
    &EventReader::AdChanged,    // kAdGone
    &EventReader::Check,        // kCheck
    &EventReader::Pointer,      // kStep
};

EventReader::EventReader(std::size_t at, std::uint64_t count) : at_(at), count_(count) {}

// Fills `input` and `after` afresh. An event from before `frame` would be read into it too, so
// passing over a frame that has events would merge them into a later one.
bool EventReader::ReadFrame(Cursor& s, std::uint64_t frame, InputFrame& input, AfterFrame& after,
                            std::vector<EventPlace>* places) {
  // What belongs to one frame is emptied here. Held keys and pads last until an event replaces
  // them, so they are copied from the members below, even for a frame without events.
  input.pointer.clear();
  input.keys.Clear();
  input.padsAdded.clear();
  input.padsRemoved.clear();
  input.focusLost = input.focusGained = input.quit = false;
  after = {};
  for (std::size_t inFrame = 1;; ++inFrame) {
    // Taken before ReadBody raises read_, so a fault in the third event's head or body is reported
    // as event 3.
    const std::uint64_t number = read_ + 1;
    if (!pending_ && read_ < count_ && !ReadHead(s)) return Numbered(s, number);
    // Every event read, or the next one waits for its frame.
    if (!pending_ || eventFrame_ > frame) break;
    if (!ReadBody(s, inFrame, input, after, places)) return Numbered(s, number);
  }
  at_ = s.at;
  input.held = held_;
  input.pads = pads_;
  return true;
}

bool EventReader::Numbered(Cursor& s, std::uint64_t number) const {
  s.error += " (event " + std::to_string(number) + " of " + std::to_string(count_) + ")";
  return false;
}

// The event's first byte: its kind, and its frame as a step from the last event's.
bool EventReader::ReadHead(Cursor& s) {
  // The place, kind and codes are kept in members because the body may be read in a later call of
  // ReadFrame than the head.
  eventAt_ = s.at;
  std::uint8_t first = 0;
  if (!s.Byte(first)) return false;
  kind_ = first >> 4;
  std::uint64_t delta = first & 15;
  if (kind_ == kStep) {
    if (read_ == 0) return s.Fail("a pointer step before any event", eventAt_);
    codes_ = first & 15;
    delta = 1;
  } else if (delta == 15) {
    // Fifteen means that more follows: 0x3f and then 5 is a key event 20 frames on.
    std::uint64_t more = 0;
    if (!s.Varint(more)) return false;
    // Cut to just over the limit, so that no sum here can wrap round and pass the check below.
    delta = more > kMaxFrames ? kMaxFrames + 1 : delta + more;
  }
  if (kind_ >= kKinds) return s.Fail("event kind " + std::to_string(kind_) + " unknown", eventAt_);
  eventFrame_ += delta;
  if (eventFrame_ > kMaxFrames) return s.Fail("a frame out of range", eventAt_);
  pending_ = true;
  return true;
}

// The `inFrame`th event of its frame, its head read.
bool EventReader::ReadBody(Cursor& s, std::size_t inFrame, InputFrame& input, AfterFrame& after,
                           std::vector<EventPlace>* places) {
  // inFrame counts from 1, so the 1024th event still passes.
  if (inFrame > kMaxEventsInFrame)
    return s.Fail("more than " + std::to_string(kMaxEventsInFrame) + " events in frame " +
                      std::to_string(eventFrame_ + 1),
                  eventAt_);
  if (places) places->push_back({eventAt_, eventFrame_, kind_});
  pending_ = false;
  ++read_;
  return (this->*kDecoders[kind_])(s, input, after);
}

// 0 brings a new name, stored under the next number; n stands for the nth name given so far. Key
// and Held share the list, so a name first spelt out by one can be a number in the other.
bool EventReader::Name(Cursor& s, std::string& out) {
  const std::size_t at = s.at;
  std::uint64_t ref = 0;
  if (!s.Varint(ref)) return false;
  if (ref == 0) {
    if (names_.size() >= kMaxNames) return s.Fail("more key names than a replay holds", at);
    if (!s.String(out, kMaxKeyName, "a key name")) return false;
    names_.push_back(out);
    return true;
  }
  if (ref > names_.size()) return s.Fail("key name " + std::to_string(ref) + " unknown", at);
  out = names_[ref - 1];
  return true;
}

// --- the decoders, one per kind ------------------------------------------------------------------

// Down, move, up, and the step that moves on in the next frame.
bool EventReader::Pointer(Cursor& s, InputFrame& input, AfterFrame&) {
  std::uint8_t codes = codes_;
  const std::size_t codesAt = s.at;
  if (kind_ != kStep && !s.Byte(codes)) return false;
  if (codes > 15) return s.Fail("a pointer point written in no known way", codesAt);
  Vec2 at;
  // x has the low two bits and is read first: codes 4 keep x as it was and take y from its recent
  // values.
  if (!Coordinate(s, recent_[0], codes & 3, at.x) || !Coordinate(s, recent_[1], codes >> 2, at.y))
    return false;
  input.pointer.push_back({kind_ == kDown ? PointerEvent::Kind::Down
                           : kind_ == kUp ? PointerEvent::Kind::Up
                                          : PointerEvent::Kind::Move,
                           at});
  return true;
}

bool EventReader::Key(Cursor& s, InputFrame& input, AfterFrame&) {
  std::string key;
  if (!Name(s, key)) return false;
  input.keys.AddNamed(key);
  return true;
}

// The list is complete each time and replaces the old one, so a count of 0 lets go of every key.
bool EventReader::Held(Cursor& s, InputFrame&, AfterFrame&) {
  std::size_t n = 0;
  if (!s.Number(n, 0, kMaxHeld, "a held key count")) return false;
  held_.Clear();
  for (std::size_t i = 0; i < n; ++i) {
    std::string key;
    if (!Name(s, key)) return false;
    held_.AddNamed(key);
  }
  return true;
}

bool EventReader::Pads(Cursor& s, InputFrame&, AfterFrame&) {
  std::size_t n = 0;
  if (!s.Number(n, 0, kMaxPads, "a pad count")) return false;
  // Also a complete list, so the axes step from 0 and not from the pads it replaces.
  pads_.assign(n, PadState{});
  for (PadState& pad : pads_) {
    if (!PadId(s, pad.id)) return false;
    for (float& v : pad.axes)
      if (!AxisValue(s, 0, v)) return false;
  }
  return true;
}

bool EventReader::PadAxes(Cursor& s, InputFrame&, AfterFrame&) {
  // Checked first, since size() - 1 would wrap round on an empty list and let any index through.
  if (pads_.empty()) return s.Fail("a pad moved with none plugged in", eventAt_);
  std::size_t index = 0;
  if (!s.Number(index, 0, pads_.size() - 1, "a pad index")) return false;
  const std::size_t maskAt = s.at;
  std::uint8_t mask = 0;
  if (!s.Byte(mask)) return false;
  if (mask == 0 || mask >= (1u << kPadAxes))
    return s.Fail("a pad's axes written in no known way", maskAt);
  std::array<float, kPadAxes>& axes = pads_[index].axes;
  for (std::size_t a = 0; a < kPadAxes; ++a)
    if ((mask & (1u << a)) && !AxisValue(s, axes[a], axes[a])) return false;
  return true;
}

// Plugged in or pulled out.
bool EventReader::PadPlugged(Cursor& s, InputFrame& input, AfterFrame&) {
  // Reports the id for this frame alone; the list in pads_ changes through a Pads event.
  int id = 0;
  if (!PadId(s, id)) return false;
  (kind_ == kPadAdded ? input.padsAdded : input.padsRemoved).push_back(id);
  return true;
}

bool EventReader::FocusLost(Cursor&, InputFrame& input, AfterFrame&) {
  input.focusLost = true;
  return true;
}

bool EventReader::FocusGained(Cursor&, InputFrame& input, AfterFrame&) {
  input.focusGained = true;
  return true;
}

// A full-screen ad opened or closed after the frame.
bool EventReader::AdChanged(Cursor&, InputFrame&, AfterFrame& after) {
  after.adOpen = kind_ == kAdShown;
  return true;
}

bool EventReader::Check(Cursor& s, InputFrame&, AfterFrame& after) {
  std::uint64_t hash = 0;
  if (!s.Fixed(hash, 8)) return false;
  after.check = hash;
  return true;
}

}  // namespace sw::replay

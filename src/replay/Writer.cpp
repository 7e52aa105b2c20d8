/*
 * Packs the input and checks of a run into bytes. Frame, AdChanged and Check append events to one
 * string, through Begin except for a move one frame on, and Finish puts the header before it and
 * the trailer after it. Pointer places, names, held keys and pads are coded against what earlier
 * calls left behind, so calls must follow the order of the run.
 */
#include "replay/Writer.h"

#include <algorithm>

#include "replay/Codec.h"

namespace sw::replay {

using namespace codec;

namespace {

// Fields carry no tags, so their order and widths here are the layout; `stored` is led by its
// count.
std::string EncodeHeader(const Header& h) {
  std::string out;
  PutString(out, h.game);
  PutString(out, h.digest);
  PutVarint(out, static_cast<std::uint64_t>(h.level));
  PutVarint(out, static_cast<std::uint64_t>(h.ship));
  PutVarint(out, h.seed);
  PutFixed(out, h.random.state, 8);
  PutFixed(out, h.random.inc, 8);
  PutVarint(out, h.date);
  PutVarint(out, static_cast<std::uint64_t>(h.width));
  PutVarint(out, static_cast<std::uint64_t>(h.height));
  PutFixed(out, Bits(h.timeScale), 4);
  out.push_back(static_cast<char>(h.ads));
  out.push_back(static_cast<char>((h.adOpen ? kAdOpen : 0) | (h.focusShown ? kFocusShown : 0) |
                                  (h.focusBlocked ? kFocusBlocked : 0)));
  PutVarint(out, h.focusWay);
  PutVarint(out, h.focusStepIn);
  PutVarint(out, h.stored.size());
  for (const auto& [key, value] : h.stored) {
    PutString(out, key);
    PutVarint(out, ZigZag(value));
  }
  return out;
}

}  // namespace

Writer::Writer(Header header) : header_(std::move(header)) {}

// Kind in the upper four bits, frames since the last event in the lower four. From 15 on, the low
// bits hold 15 and a varint the rest: a distance of 20 gives 15, then 5. Frames must not go back,
// as the unsigned difference would wrap.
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

// Compares bits, so 0.0 and -0.0 stay apart and a NaN can match itself. `recent` starts with one
// 0, so there is a last value even at the first call. A whole number not among the recent ones is
// sent as a step: 537 after 540 is -3.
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

// A known name is its number plus one, as 0 announces a new name spelled out: the third new name
// is number 2 and written 3 from then on.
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

// The lowest bit tells the forms apart: 0 for a raw step from `before`, 1 for a float the raw form
// cannot give back bit for bit.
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
    // Skipped ahead of Coordinate, so a dropped move never enters the recent values that later
    // codes point into.
    if (e.kind == PointerEvent::Kind::Move && i + 1 < input.pointer.size()) continue;
    std::uint8_t cx = 0, cy = 0;
    std::string payload;
    Coordinate(x_, e.screen.x, cx, payload);
    Coordinate(y_, e.screen.y, cy, payload);
    const std::uint8_t codes = static_cast<std::uint8_t>(cx | (cy << 2));
    // One frame after the last event no distance is needed, and both 2-bit codes share the byte
    // with the kind.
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
  // New ids or a new order send every axis anew, against 0.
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
  // Last, since Begin takes `frames_` as the current frame's number above.
  ++frames_;
}

void Writer::AdChanged(bool open) {
  if (frames_ > 0) Begin(open ? kAdShown : kAdGone);
}

void Writer::Check(std::uint64_t hash) {
  // Begin would take 1 from a count of 0 and wrap.
  if (frames_ == 0) return;
  Begin(kCheck);
  PutFixed(events_, hash, 8);
}

std::string Writer::Finish(const Trailer& trailer) const {
  std::string out(kMagic);
  PutVarint(out, kFormat);
  const std::string header = EncodeHeader(header_);
  PutVarint(out, header.size());
  out.append(header);
  // Taken here, it covers the magic, format and header, not the events.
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

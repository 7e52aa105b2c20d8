#pragma once

// A replay's events read back frame by frame, as its writer wrote them: each kind of event has a
// decoder of its own, which reads the event's body against what the events before it left (the
// pointer's recent points, the key names given, the keys held, the pads connected).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Input.h"
#include "replay/Codec.h"
#include "replay/Format.h"

namespace sw::replay {

// Where an event starts in the file, for tests that damage one.
struct EventPlace {
  std::size_t offset;
  std::uint64_t frame;
  std::uint8_t kind;
};

class EventReader {
 public:
  EventReader() = default;
  // `count` events, the first at byte `at`.
  EventReader(std::size_t at, std::uint64_t count);

  // The events of `frame` (from 0) into `input` and `after`, the cursor at the first of them:
  // false on damage, with the fault, its place and the event's number in the cursor's error.
  bool ReadFrame(codec::Cursor& s, std::uint64_t frame, InputFrame& input, AfterFrame& after,
                 std::vector<EventPlace>* places);

  // Events are left to read.
  bool More() const { return read_ < count_ || pending_; }
  // The next event's head has been read: its frame is known.
  bool Pending() const { return pending_; }
  // The frame of the last event whose head was read.
  std::uint64_t EventFrame() const { return eventFrame_; }
  // Where the next frame's events start.
  std::size_t At() const { return at_; }

 private:
  using Decoder = bool (EventReader::*)(codec::Cursor&, InputFrame&, AfterFrame&);
  static const std::array<Decoder, codec::kKinds> kDecoders;

  bool ReadHead(codec::Cursor& s);
  bool ReadBody(codec::Cursor& s, std::size_t inFrame, InputFrame& input, AfterFrame& after,
                std::vector<EventPlace>* places);
  // The event's number (from 1) and the count joined to the fault in the cursor's error.
  bool Numbered(codec::Cursor& s, std::uint64_t number) const;

  // One per kind of event, reading its body.
  bool Pointer(codec::Cursor& s, InputFrame& input, AfterFrame& after);
  bool Key(codec::Cursor& s, InputFrame& input, AfterFrame& after);
  bool Held(codec::Cursor& s, InputFrame& input, AfterFrame& after);
  bool Pads(codec::Cursor& s, InputFrame& input, AfterFrame& after);
  bool PadAxes(codec::Cursor& s, InputFrame& input, AfterFrame& after);
  bool PadPlugged(codec::Cursor& s, InputFrame& input, AfterFrame& after);
  bool FocusLost(codec::Cursor& s, InputFrame& input, AfterFrame& after);
  bool FocusGained(codec::Cursor& s, InputFrame& input, AfterFrame& after);
  bool AdChanged(codec::Cursor& s, InputFrame& input, AfterFrame& after);
  bool Check(codec::Cursor& s, InputFrame& input, AfterFrame& after);

  bool Name(codec::Cursor& s, std::string& out);

  std::size_t at_ = 0;
  std::uint64_t count_ = 0;
  std::uint64_t read_ = 0;  // events read
  std::uint64_t eventFrame_ = 0;
  // The next event's head has been read (its kind, its frame): its body starts at `at_`.
  bool pending_ = false;
  std::uint8_t kind_ = 0;
  std::uint8_t codes_ = 0;  // a pointer step's, from its first byte
  std::size_t eventAt_ = 0;
  // The decoding state, as the writer had it.
  std::array<std::vector<float>, 2> recent_{std::vector<float>{0.0f}, std::vector<float>{0.0f}};
  std::vector<std::string> names_;
  KeyList held_;
  std::vector<PadState> pads_;
};

}  // namespace sw::replay

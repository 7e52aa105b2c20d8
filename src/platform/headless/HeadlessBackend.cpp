/*
 * Replays input by frame number, with no window behind it. The schedule calls fill a list ordered
 * by frame, and each Gather moves the frame counter on by one and hands over what has come due.
 * Pad calls between two Gathers act on held_ and padEvents_, which the next Gather merges into its
 * frame.
 */
#include "platform/headless/HeadlessBackend.h"

#include <algorithm>

namespace sw {

void HeadlessBackend::Insert(Scheduled s) {
  // Only the undelivered tail is searched, so next_ stays right: with 3, 5, 5 pending, a new 5
  // goes after both, and a late 2 goes in front, to be delivered next.
  auto at =
      std::upper_bound(events_.begin() + static_cast<std::ptrdiff_t>(next_), events_.end(), s.frame,
                       [](std::uint64_t f, const Scheduled& e) { return f < e.frame; });
  events_.insert(at, std::move(s));
}

void HeadlessBackend::SchedulePointer(std::uint64_t frame, PointerEvent event) {
  Insert({frame, Scheduled::Kind::Pointer, event, {}});
}

void HeadlessBackend::ScheduleKey(std::uint64_t frame, Key key) {
  Insert({frame, Scheduled::Kind::Key, {}, key});
}

void HeadlessBackend::ScheduleFocus(std::uint64_t frame, bool gained) {
  Insert({frame, gained ? Scheduled::Kind::FocusGained : Scheduled::Kind::FocusLost, {}, {}});
}

void HeadlessBackend::Gather(InputFrame& frame) {
  frame.Clear();
  // Counted before delivery: the first call is frame 1 and takes events scheduled for 0 and 1
  // alike.
  ++frame_;
  // Events scheduled for a frame already past are delivered now rather than lost.
  while (next_ < events_.size() && events_[next_].frame <= frame_) {
    const Scheduled& e = events_[next_++];
    switch (e.kind) {
      case Scheduled::Kind::Pointer:
        frame.pointer.push_back(e.pointer);
        break;
      case Scheduled::Kind::Key:
        frame.keys.Add(e.key);
        break;
      case Scheduled::Kind::FocusLost:
        frame.focusLost = true;
        break;
      case Scheduled::Kind::FocusGained:
        frame.focusGained = true;
        break;
    }
  }
  frame.keys.Append(padEvents_.keys);
  frame.padsAdded = std::move(padEvents_.padsAdded);
  frame.padsRemoved = std::move(padEvents_.padsRemoved);
  padEvents_.Clear();
  held_.Report(frame);
}

bool HeadlessBackend::PlugIn(std::string& error) {
  if (pad_) {
    error = "a pad is plugged in already";
    return false;
  }
  // Ids are not reused: the first pad gets 0, and one plugged in after an unplug gets 1.
  pad_ = nextPadId_++;
  held_.PadAdded(*pad_, padEvents_);
  return true;
}

void HeadlessBackend::Press(PadButton button, bool down) {
  if (pad_) held_.PadButtonChanged(*pad_, button, down, padEvents_);
}

// Read as SDL's 16-bit steps, so a script's tilt is what a window would see.
void HeadlessBackend::Tilt(PadAxis axis, float value) {
  if (pad_) held_.PadAxisMoved(*pad_, axis, PadAxisFromRaw(PadAxisToRaw(value)));
}

void HeadlessBackend::Unplug() {
  if (!pad_) return;
  // Must come before the reset, which drops the id passed here.
  held_.PadRemoved(*pad_, padEvents_);
  pad_.reset();
}

}  // namespace sw

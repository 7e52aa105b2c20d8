#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Backend.h"

namespace sw {

// No window and no sound: frames run back to back, input comes from a schedule of events keyed
// by logic frame, and a script's game controller is reported as the window's SDL would report it.
class HeadlessBackend final : public Backend, public VirtualPad {
 public:
  void SchedulePointer(std::uint64_t frame, PointerEvent event);
  void ScheduleKey(std::uint64_t frame, Key key);
  void ScheduleFocus(std::uint64_t frame, bool gained);

  void Gather(InputFrame& frame) override;
  void Present(World&) override {}
  bool Realtime() const override { return false; }

  // The script's pad: each connection gets the next instance id, as SDL gives them.
  bool PlugIn(std::string& error) override;
  void Press(PadButton button, bool down) override;
  void Tilt(PadAxis axis, float value) override;
  void Unplug() override;

  std::uint64_t FramesGathered() const { return frame_; }
  bool ScheduleDone() const { return next_ >= events_.size(); }

 private:
  struct Scheduled {
    std::uint64_t frame;
    enum class Kind { Pointer, Key, FocusLost, FocusGained } kind;
    PointerEvent pointer;
    Key key;
  };
  void Insert(Scheduled s);

  std::vector<Scheduled> events_;  // sorted by frame, stable for equal frames
  std::size_t next_ = 0;
  std::uint64_t frame_ = 0;

  HeldInput held_;
  InputFrame padEvents_;  // the pad's changes since the last frame, reported with the next
  std::optional<int> pad_;
  int nextPadId_ = 0;
};

}  // namespace sw

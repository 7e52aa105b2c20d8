#pragma once

namespace sw {

// A phone's vibration motor, as the game asks for it: short buzzes of a given length. This one
// has none and says so; a platform that can vibrate hands the world its own.
class Haptics {
 public:
  virtual ~Haptics() = default;
  // Whether a buzz would be felt: the player is offered the choice only then.
  virtual bool CanVibrate() const { return false; }
  virtual void Vibrate(int milliseconds) { (void)milliseconds; }
};

}  // namespace sw

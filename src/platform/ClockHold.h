#pragma once

namespace sw {

// Something beside the game that can stop its clock: a phone suspends a game while a full-screen
// ad covers it, and the game runs on at its own scale once the ad is gone. A hold lives on real
// time: the world advances it first in every frame, whatever the time scale, and asks it once per
// frame, after the frame's input, whether game time stands still.
class ClockHold {
 public:
  virtual ~ClockHold() = default;
  virtual void Advance(float realSeconds) = 0;
  virtual bool Holding() const = 0;
};

}  // namespace sw

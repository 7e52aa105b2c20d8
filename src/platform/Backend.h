#pragma once

#include "platform/Input.h"

namespace sw {

class World;

// What the game loop needs of a platform: input for each logic frame and a way to show it.
class Backend {
 public:
  virtual ~Backend() = default;

  // Fills `frame` with the input of the next logic frame.
  virtual void Gather(InputFrame& frame) = 0;
  // Shows the world's current state (a no-op without a display).
  virtual void Present(World& world) = 0;
  // False: run frames as fast as possible; true: pace them by the wall clock.
  virtual bool Realtime() const = 0;

  // The wall clock in seconds, and a wait until a moment on it. A backend whose Present waits
  // for the display's refresh may return at once.
  virtual double Now() const;
  virtual void WaitUntil(double seconds);
  // True when input arrived during the last wait: the loop then runs its frame at once.
  virtual bool InputArrived() const { return false; }
};

}  // namespace sw

#pragma once

// Headless frames are not drawn, so a frame that asks for screenshots is rendered once for each.

#include "platform/Backend.h"

namespace sw {

class Log;

class HeadlessScreenshots final : public Backend {
 public:
  HeadlessScreenshots(Backend& inner, Log& log) : inner_(inner), log_(log) {}

  void Gather(InputFrame& frame) override { inner_.Gather(frame); }
  void Present(World& world) override;
  bool Realtime() const override { return inner_.Realtime(); }
  double Now() const override { return inner_.Now(); }
  void WaitUntil(double seconds) override { inner_.WaitUntil(seconds); }

 private:
  Backend& inner_;
  Log& log_;
};

}  // namespace sw

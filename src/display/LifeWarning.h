#pragma once

// The life bar's warning: below a quarter it turns red and pulses, and a soft cue sounds once
// each time life falls that low.

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"

namespace sw {

class AudioSource;
class Manage;
class Slider;

class LifeWarning : public Component {
 public:
  static constexpr float kLowShare = 0.25f;
  // Life must climb this far back before a new fall warns again, so a bar hovering at the line
  // does not chime on every hit.
  static constexpr float kRearmShare = 0.3f;
  static constexpr float kPulsesPerSecond = 2.5f;

  Ref<AudioSource> cue;

  void Start() override;
  void Update() override;
  bool Low() const { return low_; }

 private:
  Ref<Manage> manage_;
  Ref<Slider> bar_;
  Color normal_, normalTrack_, normalOutline_;
  bool low_ = false;
  bool armed_ = true;
  float clock_ = 0;
};

}  // namespace sw

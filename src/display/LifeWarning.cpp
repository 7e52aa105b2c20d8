#include "display/LifeWarning.h"

#include <cmath>

#include "flow/Manage.h"
#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Trig.h"
#include "platform/Ui.h"
#include "platform/World.h"

namespace sw {
namespace {

constexpr float kFullLife = 300;
constexpr float kTau = 6.2831853f;
// The pulse runs between a deep red and a hot one: both read against the dark band, and the
// swing catches the eye even where the bar is a sliver.
constexpr Color kDim{0.75f, 0.08f, 0.1f, 1};
constexpr Color kHot{1, 0.45f, 0.35f, 1};

}  // namespace

void LifeWarning::Start() {
  manage_ = FindManage(GetWorld());
  bar_ = Object().GetRef<Slider>();
  if (!bar_) return;
  normal_ = bar_->fill;
  normalTrack_ = bar_->track;
  normalOutline_ = bar_->outline;
}

void LifeWarning::Update() {
  if (!manage_ || !bar_) return;
  const float share = manage_->Life / kFullLife;
  const bool low = manage_->Myplayer && share > 0 && share < kLowShare;
  if (share >= kRearmShare) armed_ = true;
  if (low && !low_ && armed_) {
    armed_ = false;
    if (manage_->Sound == 0 && cue) cue->Play();
  }
  low_ = low;
  if (!low) {
    bar_->fill = normal_;
    bar_->track = normalTrack_;
    bar_->outline = normalOutline_;
    return;
  }
  clock_ += DeltaTime();
  const float t = 0.5f + 0.5f * Sin(clock_ * kTau * kPulsesPerSecond);
  const Color pulse{kDim.r + (kHot.r - kDim.r) * t, kDim.g + (kHot.g - kDim.g) * t,
                    kDim.b + (kHot.b - kDim.b) * t, 1};
  bar_->fill = pulse;
  // The whole bar warns, not only what is left of it: a sliver is easy to miss.
  bar_->outline = pulse;
  bar_->track = {0.3f, 0.02f, 0.04f, 0.85f};
}

}  // namespace sw

#include "display/Shake.h"

#include <algorithm>
#include <cmath>

#include "flow/Manage.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Trig.h"
#include "platform/World.h"
#include "prefs/Choices.h"

namespace sw {
namespace {

// Life lost by a shot of the weakest kind: the smallest blow that gets a whole kick.
constexpr float kHitLife = 10;

}  // namespace

void Shake::Start() {
  camera_ = Object().GetRef<Camera>();
  manage_ = FindManage(GetWorld());
}

void Shake::Kick(float amount) {
  if (on) trauma_ = std::min(1.0f, trauma_ + amount);
}

void Shake::Update() {
  if (const int chosen = prefs::Get(GetWorld().GetSettings(), prefs::kShake); chosen != chosen_) {
    chosen_ = chosen;
    on = chosen != 0;
  }
  if (!on) {
    // Switched off mid-shake: the picture comes to rest at once.
    trauma_ = 0;
    if (camera_) camera_->drawOffset = {};
  }
  const float dt = DeltaTime();
  // The ship's hits, read off its life: every way it is hurt counts, and only those.
  if (manage_ && manage_->Myplayer) {
    const float life = manage_->Life;
    if (lastLife_ >= 0 && life < lastLife_) Kick(kShipHit * std::min(1.0f, (lastLife_ - life) / kHitLife));
    lastLife_ = life;
  } else {
    lastLife_ = -1;
  }
  if (dt <= 0 || !camera_) return;
  clock_ += dt;
  trauma_ = std::max(0.0f, trauma_ - kFadePerSecond * dt);
  // Squared, so small blows stay small; two unrelated frequencies, so it never looks like a loop.
  const float size = kMaxOffset * trauma_ * trauma_;
  camera_->drawOffset = {size * Sin(clock_ * 47.0f), size * Sin(clock_ * 61.0f + 1.3f)};
}

Shake* FindShake(World& world) {
  const Ref<Camera> camera = world.MainCamera();
  return camera ? camera->Object().Get<Shake>() : nullptr;
}

void ShakeOnStart::Start() {
  if (Shake* shake = FindShake(GetWorld())) shake->Kick(amount);
}

}  // namespace sw

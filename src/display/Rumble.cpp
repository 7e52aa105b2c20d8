#include "display/Rumble.h"

#include "flow/Manage.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "prefs/Choices.h"

namespace sw {

void Rumble::Start() {
  manage_ = FindManage(GetWorld());
}

void Rumble::Buzz(int milliseconds) {
  World& world = GetWorld();
  if (prefs::IsOn(world.GetSettings(), prefs::kVibrate)) world.GetHaptics().Vibrate(milliseconds);
}

void Rumble::Update() {
  if (!manage_) return;
  quiet_ -= DeltaTime();
  const float life = manage_->Life;
  // The blow that ends the ship removes it in the same frame: it is heard one frame later.
  if (hadShip_ && life < lastLife_) {
    if (life <= 0) {
      Buzz(kLostMilliseconds);
    } else if (quiet_ <= 0) {
      Buzz(kHitMilliseconds);
      quiet_ = kHitGapSeconds;
    }
  }
  hadShip_ = static_cast<bool>(manage_->Myplayer) && life > 0;
  lastLife_ = life;
}

}  // namespace sw

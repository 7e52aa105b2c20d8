#include "display/ScreenCaptureTall.h"

#include <array>

#include "platform/Log.h"
#include "platform/World.h"

namespace sw {
namespace {

// Tested in this order every frame, so several keys at once save in a fixed order.
constexpr std::array<Key, 10> kKeys = {Key::I, Key::J, Key::A, Key::B, Key::C,
                                       Key::D, Key::E, Key::F, Key::G, Key::H};
static_assert(static_cast<int>(Key::H) - static_cast<int>(Key::A) == 7, "A to H in a row");
// Height over width from which a screen counts as a phone, and as a tall phone.
constexpr float kPhoneRatio = 1.55f;
constexpr float kTallRatio = 2.0f;

}  // namespace

std::string ScreenCaptureTall::FileName(Key key, Vec2 screen) {
  if (key == Key::I) return "/Icon1024.png";
  if (key == Key::J) return "/FratureImage.png";  // spelled so on purpose: the name must not change
  if (key < Key::A || key > Key::H) return {};
  const std::string number = std::to_string(static_cast<int>(key) - static_cast<int>(Key::A) + 1);
  const float q = screen.y / screen.x;
  if (q >= kTallRatio) return "/" + number + "_PhoneX.png";
  if (q >= kPhoneRatio) return "/" + number + "_Phone.png";
  return "/" + number + "_Tablet.png";  // landscape too
}

void ScreenCaptureTall::Update() {
  World& world = GetWorld();
  for (const Key key : kKeys) {
    if (!world.KeyPressed(key)) continue;
    if (!dataDir_) {
      if (!toldNoFolder_) world.GetLog().Write("store shots: no data folder, nothing is saved");
      toldNoFolder_ = true;
      return;
    }
    world.RequestScreenshot(dataDir_->string() + FileName(key, world.ScreenSize()));
  }
}

}  // namespace sw

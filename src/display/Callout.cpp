#include "display/Callout.h"

#include <algorithm>

#include "flow/Vocabulary.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Ui.h"
#include "platform/World.h"

namespace sw {
namespace {

constexpr Vec2 kBox{520, 70};
constexpr float kFontSize = 44;
// Warm white: reads over the dark field and the blue shots alike.
constexpr Color kInk{1, 0.93f, 0.6f, 1};
// The last part of its life it fades.
constexpr float kFadeShare = 0.45f;

// Centres the label on a world point.
void PlaceAt(Text& label, const World& world, const Camera& camera, Vec3 at) {
  const Vec2 screen = camera.WorldToScreen(at);
  const float scale = UiScale(world.ScreenSize());
  label.rect.offset = {screen.x / scale - kBox.x / 2, screen.y / scale - kBox.y / 2};
}

}  // namespace

void Callout::Update() {
  World& world = GetWorld();
  age_ += DeltaTime();
  Text* label = Object().Get<Text>();
  const Ref<Camera> camera = world.MainCamera();
  if (age_ >= kSeconds || !label || !camera) {
    world.Remove(Self());
    return;
  }
  const float life = age_ / kSeconds;
  PlaceAt(*label, world, *camera, {at.x, at.y + kRise * life, at.z});
  label->color.a = std::clamp((1 - life) / kFadeShare, 0.0f, 1.0f);
}

void ShowCallout(World& world, Vec3 at, std::string text) {
  world.Build([&](World& w) {
    ObjectRef o = w.Create("Callout");
    if (ObjectRef canvas = w.Find(vocab::name::Canvas)) o->transform.SetParent(canvas, false);
    Text& label = o->Add<Text>(std::move(text), UiRect{.anchor = {0, 0}, .offset = {}, .size = kBox}, kFontSize);
    label.color = kInk;
    // Placed at once, so its first picture is already where it belongs.
    if (const Ref<Camera> camera = w.MainCamera()) PlaceAt(label, w, *camera, at);
    o->Add<Callout>().at = at;
    return o;
  });
}

void PickupName::ContactBegin(const Contact& contact) {
  if (!contact.CompareTag(vocab::tag::Player)) return;
  ShowCallout(GetWorld(), GetTransform().Position(), name);
}

}  // namespace sw

/*
 * Builds a short-lived text on the canvas and animates it: ShowCallout creates the object, its
 * Callout projects the world point again each frame and at last removes the object, and PickupName
 * starts one when the player touches its item.
 */
#include "display/Callout.h"

#include "display/Lettering.h"
#include "flow/Vocabulary.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Transform.h"
#include "platform/Ui.h"
#include "platform/World.h"

namespace sw {
namespace {

constexpr Vec2 kBox{520, 70};

// Centres the words on a world point.
void PlaceAt(Text& label, const World& world, const Camera& camera, Vec3 at) {
  label.rect = lettering::WordsAt(camera.WorldToScreen(at), world.Area(), 0.5f, kBox);
}

}  // namespace

void Callout::Update() {
  World& world = GetWorld();
  age_ += DeltaTime();
  Text* label = Object().Get<Text>();
  const Ref<Camera> camera = world.MainCamera();
  // Tested before the division below, so life stays under 1; a lost label or camera also ends the
  // callout.
  if (age_ >= kSeconds || !label || !camera) {
    world.Remove(Self());
    return;
  }
  const float life = age_ / kSeconds;
  // Worked out from the fixed start, not added up: at 0.55 s life is 0.5 and the words stand 0.7
  // units up.
  PlaceAt(*label, world, *camera, {at.x, at.y + kRise * life, at.z});
  label->color.a = lettering::Fade(life);
}

void ShowCallout(World& world, Vec3 at, std::string text) {
  world.Build([&](World& w) {
    ObjectRef o = w.Create("Callout");
    if (ObjectRef canvas = w.Find(vocab::name::Canvas)) o->transform.SetParent(canvas, false);
    Text& label = o->Add<Text>(std::move(text), UiRect{.anchor = {0.5f, 0}, .offset = {}, .size = kBox},
                               lettering::kFontSize);
    label.color = lettering::kInk;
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

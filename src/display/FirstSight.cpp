#include "display/FirstSight.h"

#include "display/Lettering.h"
#include "flow/Rules.h"
#include "flow/Vocabulary.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Settings.h"
#include "platform/Transform.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "progress/Teaching.h"

namespace sw {
namespace {

constexpr Vec2 kBox{520, 70};
// An item is in view once the whole of it is below the top of the field, clear of the HUD band,
// on every screen.
constexpr float kInViewY = rules::field::kTop - 0.5f;

}  // namespace

void FirstSight::Update() {
  if (looked_ || GetTransform().Position().y > kInViewY) return;
  looked_ = true;
  Settings& settings = GetWorld().GetSettings();
  if (progress::IsSet(settings, seenKey)) return;
  settings.SetInt(seenKey, 1);
  ShowItemName(GetWorld(), Self(), name);
}

void ItemName::Update() {
  age_ += DeltaTime();
  if (age_ >= kSeconds || !item) {
    GetWorld().Remove(Self());
    return;
  }
  Place(age_ / kSeconds);
}

void ItemName::Place(float life) {
  World& world = GetWorld();
  Text* words = Object().Get<Text>();
  const Ref<Camera> camera = world.MainCamera();
  if (!words || !camera || !item) return;
  const Vec3 p = item->transform.Position();
  // Towards the middle, where there is room for the words on every screen.
  const float side = p.x > 0 ? -1.0f : 1.0f;
  const Vec2 at = camera->WorldToScreen({p.x + side * kGap, p.y + kRise * life, p.z});
  words->rect = lettering::WordsAt(at, world.Area(), side > 0 ? 0.0f : 1.0f, kBox);
  words->color.a = lettering::Fade(life);
}

ObjectRef ShowItemName(World& world, ObjectRef item, std::string text) {
  return world.Build([&](World& w) {
    ObjectRef o = w.Create("Item name");
    if (ObjectRef canvas = w.Find(vocab::name::Canvas)) o->transform.SetParent(canvas, false);
    Text& words =
        o->Add<Text>(std::move(text), UiRect{.anchor = {0, 0}, .offset = {}, .size = kBox},
                     lettering::kFontSize);
    words.color = lettering::kInk;
    ItemName& name = o->Add<ItemName>();
    name.item = item;
    // Placed at once, so its first picture is already beside the item.
    name.Place(0);
    return o;
  });
}

}  // namespace sw

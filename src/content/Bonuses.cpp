#include "content/Bonuses.h"

#include <string_view>

#include "content/Effects.h"
#include "display/Callout.h"
#include "enemies/Movedown.h"
#include "enemies/Rotation.h"
#include "flow/Rules.h"
#include "flow/Vocabulary.h"
#include "platform/Physics.h"
#include "platform/Sprite.h"
#include "platform/World.h"
#include "projectiles/Destroygameabjects.h"

namespace sw::content {
namespace {

constexpr float kFallSpeed = 2;
// Items enter at the top and fall at a steady speed: a missed one is gone once it is 0.5 below
// the bottom edge, where objects leave the field.
constexpr float kFallSeconds =
    (rules::field::kItemEntry - rules::field::kBottomEdge + 0.5f) / kFallSpeed;

struct BonusDef {
  const char* name;
  std::string_view tag;
  Sprite sprite;
  const char* says;  // shown where it is taken, so a player learns what each one does
};

Template MakeBonus(BonusDef def) {
  return Template([def](World& w) {
    ObjectRef o = w.Create(def.name);
    o->SetTag(def.tag);
    o->Add<SpriteRenderer>(def.sprite, Vec2{1, 1}).animation.pulse = 0.08f;
    o->Add<CircleCollider>(0.5f);
    Movedown& m = o->Add<Movedown>();
    m.Speed = kFallSpeed;
    m.Score = true;
    m.Particle = BonusSparkle();
    o->Add<Destroygameabjects>().Destroythis = kFallSeconds;
    o->Add<PickupName>(def.says);
    return o;
  });
}

}  // namespace

std::vector<Template> BonusItems() {
  return {MakeBonus({"Life bonus", vocab::tag::Life, "bonus-life", "LIFE +100"}),
          MakeBonus({"Gun bonus", vocab::tag::Gun, "bonus-gun", "GUN +1"}),
          MakeBonus({"Star bonus", vocab::tag::Star, "bonus-star", "STAR SHOT"}),
          MakeBonus({"Rocket bonus", vocab::tag::Rocket, "bonus-rocket", "ROCKETS"})};
}

}  // namespace sw::content

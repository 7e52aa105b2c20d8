#include "content/Bonuses.h"

#include <string>
#include <string_view>

#include "content/Effects.h"
#include "display/Callout.h"
#include "display/FirstSight.h"
#include "enemies/Movedown.h"
#include "enemies/Rotation.h"
#include "flow/Rules.h"
#include "flow/Vocabulary.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Sprite.h"
#include "platform/World.h"
#include "progress/Teaching.h"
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
  std::string_view seen;  // stored once the item has named itself on first sight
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
    o->Add<FirstSight>(def.says, std::string(def.seen));
    return o;
  });
}

}  // namespace

std::vector<Template> BonusItems() {
  return {MakeBonus(
              {"Life bonus", vocab::tag::Life, "bonus-life", "LIFE +100", progress::kSeenLifeKey}),
          MakeBonus({"Gun bonus", vocab::tag::Gun, "bonus-gun", "GUN +1", progress::kSeenGunKey}),
          MakeBonus(
              {"Star bonus", vocab::tag::Star, "bonus-star", "STAR SHOT", progress::kSeenStarKey}),
          MakeBonus({"Rocket bonus", vocab::tag::Rocket, "bonus-rocket", "ROCKETS",
                     progress::kSeenRocketKey})};
}

}  // namespace sw::content

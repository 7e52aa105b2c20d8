#include "content/Scenes.h"

#include "content/MenuScene.h"
#include "content/PlayScene.h"
#include "flow/Vocabulary.h"
#include "platform/Physics.h"
#include "platform/World.h"

namespace sw {
namespace {

constexpr std::string_view kUntagged;  // the star shell and the touch area

constexpr std::string_view kGameTags[] = {
    kUntagged,           vocab::tag::Player,       vocab::tag::Enemy,
    vocab::tag::Playerbullet1, vocab::tag::Playerrocket, vocab::tag::Enemybullet1,
    vocab::tag::Enemybullet2,  vocab::tag::Enemyrocket,  vocab::tag::Enemylaser,
    vocab::tag::Star,          vocab::tag::Life,         vocab::tag::Gun,
    vocab::tag::Rocket};

void SetUpCollisionLayers(Physics& physics) {
  for (std::string_view a : kGameTags)
    for (std::string_view b : kGameTags)
      physics.IgnorePairs(Tag::Of(a), Tag::Of(b), !TagsInteract(a, b));
}

}  // namespace

bool TagsInteract(std::string_view a, std::string_view b) {
  namespace tag = vocab::tag;
  // The ship reacts to every contact: it takes hits and bonuses, and any ending contact clears
  // its laser tint.
  if (a == tag::Player || b == tag::Player) return true;
  // Enemies and bosses take damage from the ship's shots; the ship's bullets, rockets and star
  // shells burst on enemies. Nothing reacts to an enemy meeting an enemy, an enemy shot or an
  // item, nor to shots and items meeting each other.
  const auto hitsEnemies = [](std::string_view t) {
    return t == tag::Playerbullet1 || t == tag::Playerrocket || t == kUntagged;
  };
  return (a == tag::Enemy && hitsEnemies(b)) || (b == tag::Enemy && hitsEnemies(a));
}

void RegisterScenes(World& world) {
  SetUpCollisionLayers(world.GetPhysics());
  world.RegisterScene(std::string(vocab::scene::Start), content::BuildStartScene);
  world.RegisterScene(std::string(vocab::scene::Menu), content::BuildMenuScene);
  world.RegisterScene(std::string(vocab::scene::Play), content::BuildPlayScene);
  // A level plays on the progress and teaching it started with, so its replay plays the same.
  world.HoldOtherCopiesIn(std::string(vocab::scene::Play));
}

}  // namespace sw

#include "content/Scenes.h"

#include "content/MenuScene.h"
#include "content/PlayScene.h"
#include "flow/Vocabulary.h"
#include "platform/World.h"

namespace sw {
namespace {}  // namespace

void RegisterScenes(World& world) {
  world.RegisterScene(std::string(vocab::scene::Start), content::BuildStartScene);
  world.RegisterScene(std::string(vocab::scene::Menu), content::BuildMenuScene);
  world.RegisterScene(std::string(vocab::scene::Play), content::BuildPlayScene);
}

}  // namespace sw

#include "content/Scenes.h"

#include "content/ManagerTemplate.h"
#include "content/PlayScene.h"
#include "flow/Vocabulary.h"
#include "platform/World.h"

namespace sw {
namespace {

using content::AddCamera;

void BuildStart(World& world) {
  AddCamera(world);
  BuildManager(world);
}

void BuildMenu(World& world) {
  AddCamera(world);
  content::AddBackdrop(world);
}

}  // namespace

void RegisterScenes(World& world) {
  world.RegisterScene(std::string(vocab::scene::Start), BuildStart);
  world.RegisterScene(std::string(vocab::scene::Menu), BuildMenu);
  world.RegisterScene(std::string(vocab::scene::Play), content::BuildPlayScene);
}

}  // namespace sw

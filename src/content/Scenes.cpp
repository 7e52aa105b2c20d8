#include "content/Scenes.h"

#include "content/ManagerTemplate.h"
#include "flow/Vocabulary.h"
#include "platform/Camera.h"
#include "platform/World.h"

namespace sw {
namespace {

void AddCamera(World& world) {
  ObjectRef camera = world.Create("Main Camera");
  camera->transform.SetPosition({0, -1.75f, 10});
  camera->Add<Camera>().orthographicSize = 10.5f;
}

void BuildStart(World& world) {
  AddCamera(world);
  BuildManager(world);
}

void BuildMenu(World& world) {
  AddCamera(world);
}

void BuildPlay(World& world) {
  AddCamera(world);
}

}  // namespace

void RegisterScenes(World& world) {
  world.RegisterScene(std::string(vocab::scene::Start), BuildStart);
  world.RegisterScene(std::string(vocab::scene::Menu), BuildMenu);
  world.RegisterScene(std::string(vocab::scene::Play), BuildPlay);
}

}  // namespace sw

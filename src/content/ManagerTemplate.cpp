#include "content/ManagerTemplate.h"

#include <string>

#include "flow/Manage.h"
#include "flow/Vocabulary.h"
#include "platform/World.h"

namespace sw {
namespace {

// The panels proper come with the menus; until then each is a named, empty object.
Template NamedPanel(const char* name) {
  return Template([name](World& world) { return world.Create(name); });
}

}  // namespace

ObjectRef BuildManager(World& world, const ManagerDef& def) {
  ObjectRef object = world.Create(std::string(vocab::name::Manage));
  object->transform.SetPosition({0, 0, def.z});
  Manage& m = object->Add<Manage>();
  m.Level = def.Level;
  m.Player = def.Player;
  m.Gem = def.Gem;
  m.Lock = def.Lock;
  m.UnlockPlayer2 = def.UnlockPlayer2;
  m.UnlockPlayer3 = def.UnlockPlayer3;
  m.UnlockPlayer4 = def.UnlockPlayer4;
  m.UnlockPlayer5 = def.UnlockPlayer5;
  m.Pausemenu = NamedPanel("Pausemenu");
  m.Winmenu = NamedPanel("Winmenu");
  m.Losemenu = NamedPanel("Losemenu");
  return object;
}

}  // namespace sw

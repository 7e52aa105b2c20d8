#include "content/ManagerTemplate.h"

#include <string>

#include "content/Levels.h"
#include "content/Panels.h"
#include "content/SettingsPanel.h"
#include "flow/Manage.h"
#include "flow/Rules.h"
#include "flow/Vocabulary.h"
#include "menus/FocusKeys.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "progress/Tally.h"

namespace sw {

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
  m.Pausemenu = content::PausePanel();
  m.Winmenu = content::WinPanel();
  m.Losemenu = content::LosePanel();
  m.Settingsmenu = content::SettingsPanel();
  m.Keeper = &object->Add<progress::Tally>();
  // Beside the manager, so that a player at the keys finds the focus on the next scene's panels.
  object->Add<FocusKeys>().flightScenes = {std::string(vocab::scene::Play)};
  m.Playable = content::PlayableLevels();
  // The plan names its files in level order: the first fault is the one that bars the way.
  if (const auto& errors = content::ShippedLevelPlan().errors;
      m.Playable < rules::kLevels && !errors.empty())
    m.Unplayable = errors.front();
  return object;
}

}  // namespace sw

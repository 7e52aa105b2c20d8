#pragma once

#include "flow/Manage.h"
#include "flow/Rules.h"
#include "platform/GameObject.h"

namespace sw {

// Closes a sub-menu: the main menu's buttons come back, the panel goes.
inline void RestoreMainMenu(Manage& manage) {
  for (std::size_t slot = 0; slot < rules::slot::kCount; ++slot)
    if (GameObject* o = manage.Items[slot].Get()) o->SetActive(slot != rules::slot::Panel);
}

}  // namespace sw

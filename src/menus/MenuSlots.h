#pragma once

#include "flow/Manage.h"
#include "platform/GameObject.h"

namespace sw {

// Closes a sub-menu: the main menu's buttons in slots 0 to 3 and 5 come back, the panel in slot 4
// goes.
inline void RestoreMainMenu(Manage& manage) {
  for (std::size_t slot : {0u, 1u, 2u, 3u, 4u, 5u})
    if (GameObject* o = manage.Items[slot].Get()) o->SetActive(slot != 4);
}

}  // namespace sw

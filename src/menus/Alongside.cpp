/*
 * Copies the leader's own active flag onto its items at each update; a missing leader hides them.
 */
#include "menus/Alongside.h"

#include "platform/GameObject.h"

namespace sw {

void Alongside::Update() {
  const GameObject* row = leader.Get();
  const bool shown = row && row->ActiveSelf();
  for (const ObjectRef& item : items)
    if (GameObject* o = item.Get(); o && o->ActiveSelf() != shown) o->SetActive(shown);
}

}  // namespace sw

/*
 * Copies the manager's gem balance and selected ship into the menu's corner each frame, changed or
 * not.
 */
#include "menus/MenuStatus.h"

#include <string>

#include "flow/Manage.h"
#include "flow/Rules.h"
#include "platform/Ui.h"
#include "platform/World.h"

namespace sw {

void MenuStatus::Start() { manage = FindManage(GetWorld()); }

void MenuStatus::Update() {
  if (!manage) return;
  if (gems) gems->text = std::to_string(manage->Gem);
  const int player = manage->Player;
  // The ship number indexes shipSprites directly; one out of range leaves the last picture and
  // name standing.
  if (player < 1 || player > rules::kShips) return;
  if (ship) ship->sprite = shipSprites[static_cast<std::size_t>(player)];
  if (shipName) shipName->text = "SHIP " + std::to_string(player);
}

}  // namespace sw

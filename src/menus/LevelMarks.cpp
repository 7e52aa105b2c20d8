#include "menus/LevelMarks.h"

#include <string>

#include "flow/Manage.h"
#include "platform/GameObject.h"
#include "platform/World.h"

namespace sw {

void LevelMarks::Start() {
  manage = FindManage(GetWorld());
  // `Lock` is one past the last level won: 31 once all thirty are.
  const int lock = manage ? manage->Lock : 1;
  std::string why;
  if (won) won->SetActive(level < lock);
  // No invitation to a level that cannot start.
  if (next) next->SetActive(level == lock && (!manage || Startable(*manage, level, why)));
}

}  // namespace sw

#include "menus/LevelMarks.h"

#include "flow/Manage.h"
#include "platform/GameObject.h"
#include "platform/World.h"

namespace sw {

void LevelMarks::Start() {
  manage = FindManage(GetWorld());
  // `Lock` is one past the last level won: 31 once all thirty are.
  const int lock = manage ? manage->Lock : 1;
  if (won) won->SetActive(level < lock);
  if (next) next->SetActive(level == lock);
}

}  // namespace sw

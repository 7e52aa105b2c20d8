#include "menus/LevelMarks.h"

#include <algorithm>
#include <string>

#include "flow/Manage.h"
#include "platform/GameObject.h"
#include "platform/Settings.h"
#include "platform/Ui.h"
#include "platform/World.h"

namespace sw {

void LevelMarks::Start() {
  manage = FindManage(GetWorld());
  // `Lock` is one past the last level won: 31 once all thirty are.
  const int lock = manage ? manage->Lock : 1;
  std::string why;
  const bool startable = !manage || Startable(*manage, level, why);
  if (won) won->SetActive(level < lock);
  // No invitation to a level that cannot start.
  if (next) next->SetActive(level == lock && startable);
  // The same rule as the cell's lock (Levelsbutton): what it covers shows nothing new.
  const bool open = level <= lock && startable;
  if (boss) boss->SetActive(bossLevel && open);
  if (stars) stars->SetActive(level < lock && open);
  const int earned = std::clamp(GetWorld().GetSettings().GetInt(progress::StarsKey(level), 0), 0,
                                progress::kMaxStars);
  for (int k = 0; k < progress::kMaxStars; ++k)
    if (Image* picture = star[static_cast<std::size_t>(k)].Get())
      picture->sprite = k < earned ? kStarLit : kStarUnlit;
}

}  // namespace sw

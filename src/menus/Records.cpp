/*
 * Fills the records panel from the stored settings and starts the replay of a level's best run.
 * Show reads everything in one pass and keeps nothing, so the figures change only when it is
 * called again. The manager decides which levels count as won and which have a replay; without it
 * the panel still fills, with no best scores or WATCH buttons. PlayTime and the unit line test the
 * same hour limit, so the clock and its words agree.
 */
#include "menus/Records.h"

#include <algorithm>
#include <cstdio>

#include "flow/Manage.h"
#include "flow/Vocabulary.h"
#include "menus/Finale.h"
#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Settings.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "progress/Keys.h"

namespace sw {
namespace {

// A button's face, label and press area, all to `rect`.
void MoveTo(GameObject& button, const UiRect& rect) {
  if (auto* face = button.Get<Image>()) face->rect = rect;
  if (auto* label = button.Get<Text>()) label->rect = rect;
  if (auto* press = button.Get<Button>()) press->rect = rect;
}

}  // namespace

// Gives 125 seconds as 2:05 and 3725 as 1:02, the odd 5 seconds dropped; a negative count shows as
// 0:00.
std::string PlayTime(int seconds) {
  seconds = std::max(seconds, 0);
  const int minutes = seconds / 60;
  char clock[32];
  if (!PlayTimeInHours(seconds))
    std::snprintf(clock, sizeof clock, "%d:%02d", minutes, seconds % 60);
  else
    std::snprintf(clock, sizeof clock, "%d:%02d", minutes / 60, minutes % 60);
  return clock;
}

void Records::Show() {
  World& world = GetWorld();
  const Settings& settings = world.GetSettings();
  const Ref<Manage> manage = FindManage(world);
  const int lock = manage ? manage->Lock : 1;  // one past the last level won
  auto count = [&](const char* key) {
    return std::to_string(std::max(settings.GetInt(key, 0), 0));
  };
  int earned = 0;
  for (int level = 1; level <= rules::kLevels; ++level) {
    // Clamped per level, so one bad stored value can't push the total past its maximum or below
    // zero.
    earned += std::clamp(settings.GetInt(progress::StarsKey(level), 0), 0, progress::kMaxStars);
    const std::string key = progress::BestKey(level);
    // Both are needed: with no manager the lock is 1 and no level passes, and a won level without
    // a stored score shows none either.
    const bool scored = level < lock && settings.HasKey(key);
    const float alpha = scored ? 1 : kFaded;
    if (Text* line = best[static_cast<std::size_t>(level)].Get()) {
      line->text = scored ? std::to_string(std::max(settings.GetInt(key, 0), 0)) : kNoScore;
      line->color.a = alpha;
    }
    if (Text* name = bestName[static_cast<std::size_t>(level)].Get()) name->color.a = alpha;
    if (GameObject* button = watch[static_cast<std::size_t>(level)].Get())
      button->SetActive(manage && manage->Replays && manage->Replays->HasBest(level));
  }
  if (stars)
    stars->text =
        std::to_string(earned) + " / " + std::to_string(rules::kLevels * progress::kMaxStars);
  if (wins) wins->text = count(progress::kWinsKey);
  if (bosses) bosses->text = count(progress::kBossesKey);
  if (kills) kills->text = count(progress::kKillsKey);
  const int seconds = settings.GetInt(progress::kSecondsKey, 0);
  if (time) time->text = PlayTime(seconds);
  if (timeUnit) timeUnit->text = PlayTimeInHours(seconds) ? kHours : kMinutes;
  const bool finished = LastLevelWon(settings);
  if (GameObject* button = finale.Get()) button->SetActive(finished);
  // BACK steps aside only if there is a FINALE button to stand beside it.
  if (GameObject* back = close.Get()) MoveTo(*back, finished && finale ? kCloseBeside : kCloseAlone);
}

void WatchBest::Press() {
  World& world = GetWorld();
  const Ref<Manage> manage = FindManage(world);
  // Leaves before the click sounds, so a press with no replays to ask is silent.
  if (!manage || !manage->Replays) return;
  if (manage->Sound == 0)
    if (const Ref<AudioSource> click = world.FindComponent<AudioSource>(vocab::name::Bulletaudio))
      click->Play();
  manage->Replays->WatchBest(Level);
}

}  // namespace sw

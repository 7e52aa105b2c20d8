/*
 * Shows the player's choices and changes them, with the settings store as the link between the two
 * sides. ChoiceButton writes a new value under its key and tells no row; SettingsMenu reads its
 * rows afresh in each Update, so the change appears at the next one. The sound switch is the
 * exception: its row reads the manager.
 */
#include "menus/SettingsMenu.h"

#include <algorithm>

#include "flow/Manage.h"
#include "flow/Vocabulary.h"
#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Settings.h"
#include "platform/Ui.h"
#include "platform/World.h"

namespace sw {

void SettingsMenu::Start() {
  manage_ = FindManage(GetWorld());
  Update();  // right from the first picture
}

int SettingsMenu::Value(const Row& row) const {
  // The switch is the manager's, for the run only.
  if (row.choice.key == prefs::kSoundSwitch.key) return manage_ ? manage_->Sound : 0;
  return prefs::Get(GetWorld().GetSettings(), row.choice);
}

void SettingsMenu::Update() {
  for (const Row& row : rows) {
    // Clamped first, so the index can't go below 0; a choice from 1 to 3 standing at 3 gives index
    // 2.
    const int value = std::clamp(Value(row), row.choice.min, row.choice.max);
    const auto index = static_cast<std::size_t>(value - row.choice.min);
    if (row.value) {
      const std::string words = index < row.words.size() ? row.words[index] : std::to_string(value);
      if (row.value->text != words) row.value->text = words;
    }
    // With words, a choice from 0 to 2 gets a bar from -1 to 2, so 0 already fills a third of it.
    if (row.steps) {
      // A level from none; named steps light one more each, the first too.
      row.steps->minValue = static_cast<float>(row.choice.min - (row.words.empty() ? 0 : 1));
      row.steps->maxValue = static_cast<float>(row.choice.max);
      row.steps->value = static_cast<float>(value);
    }
    if (row.face) row.face->sprite = value == row.litAt ? kLitFace : kFace;
    if (row.icon && index < row.pictures.size()) row.icon->sprite = row.pictures[index];
  }
}

void ChoiceButton::Start() {
  World& world = GetWorld();
  manage_ = FindManage(world);
  click_ = world.FindComponent<AudioSource>(vocab::name::Bulletaudio);
}

void ChoiceButton::Change() {
  if (manage_ && manage_->Sound == 0 && click_) click_->Play();
  Settings& settings = GetWorld().GetSettings();
  const int now = std::clamp(prefs::Get(settings, choice), choice.min, choice.max);
  // A step of 1 from 2 in the range 0 to 2 gives 3, which wraps to 0 or is held at 2.
  int next = now + step;
  if (wraps)
    next = next > choice.max ? choice.min : next < choice.min ? choice.max : next;
  else
    next = std::clamp(next, choice.min, choice.max);
  // At the end of a stepper's range nothing changes, so nothing is stored.
  if (next != now) settings.SetInt(choice.key, next);
}

}  // namespace sw

#pragma once

#include <optional>
#include <string>

#include "platform/Component.h"
#include "platform/Handle.h"

namespace sw {

class AudioSource;
class GameObject;
class Slider;
class Text;

// The life left of a boss, 0 to 1, or nothing for any other object.
std::optional<float> BossLifeLeft(const GameObject& object);

// Across the top of the screen while a boss is in the field: its name and the life it has
// left. A boss's first appearance sounds the alarm.
class BossLifeBar : public Component {
 public:
  ObjectRef Group;  // shown only while a boss is in view
  Ref<Slider> Bar;
  Ref<Text> Caption;
  Ref<AudioSource> Alarm;

  void Update() override;

 private:
  ObjectRef announced;  // the boss the alarm has sounded for
};

}  // namespace sw

#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/ComponentCache.h"
#include "platform/Handle.h"

namespace sw {

class AudioSource;
class Boss1;
class Boss2;
class Boss3;
class GameObject;
class Manage;
class Slider;
class Text;

// A boss's name as its life bar shows it.
std::string BossCaption(std::string_view name);

// The life left of a boss, 0 to 1, or nothing for any other object.
std::optional<float> BossLifeLeft(const GameObject& object);

// Across the top of the screen while a boss is in the field: its name and the life it has
// left. A boss's first appearance sounds the alarm, while the sound is on.
class BossLifeBar : public Component {
 public:
  ObjectRef Group;  // shown only while a boss is in view
  Ref<Slider> Bar;
  Ref<Text> Caption;
  Ref<AudioSource> Alarm;

  void Start() override;
  void Update() override;
  // A boss has come into view this level (the music takes its cue from it).
  bool BossArrived() const { return arrived_; }

 private:
  std::optional<float> LifeLeft(const GameObject& object);

  Ref<Manage> manage;
  ObjectRef announced;  // the boss the alarm has sounded for
  bool arrived_ = false;
  // BossLifeLeft's look-ups, remembered: the bar asks about every enemy every frame.
  ComponentCache<Boss1> boss1_;
  ComponentCache<Boss2> boss2_;
  ComponentCache<Boss3> boss3_;
};

}  // namespace sw

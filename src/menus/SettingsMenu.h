#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Sprite.h"
#include "prefs/Choices.h"

namespace sw {

class AudioSource;
class Image;
class Manage;
class Slider;
class Text;

// The settings panel: a row for each of the player's choices, showing its value as it is stored
// (the sound switch as the manager has it), so the rows agree with the keys whichever button or
// copy changed them. Opened from the main menu or over the pause panel, which it hides until
// BACK brings it back.
class SettingsMenu : public Component {
 public:
  struct Row {
    prefs::Choice choice;
    std::vector<std::string> words;  // for each value from choice.min; none: the number
    Ref<Text> value;
    Ref<Slider> steps;  // a stepped choice's bar
    // A switch's face, lit while the choice stands at `litAt`.
    Ref<Image> face;
    int litAt = 1;
    Ref<Image> icon;               // a picture for each value, if the row has one
    std::vector<Sprite> pictures;  // from choice.min
  };
  std::vector<Row> rows;
  // The panel it lies over, hidden while it is open: the pause panel. None in the main menu.
  ObjectRef under;

  static constexpr const char* kLitFace = "ui-button-main";
  static constexpr const char* kFace = "ui-button";

  void Start() override;
  void Update() override;
  // The value a row shows now.
  int Value(const Row& row) const;

 private:
  Ref<Manage> manage_;
};

// A button that changes one stored choice by `step`: a switch goes round its values, a stepper
// stops at the ends of the range. The change is stored at once, saved with the frame.
class ChoiceButton : public Component {
 public:
  prefs::Choice choice{};
  int step = 1;
  bool wraps = false;

  void Start() override;
  void Change();

 private:
  Ref<Manage> manage_;
  Ref<AudioSource> click_;
};

}  // namespace sw

/*
 * Builds the settings panel: a title, one tile for each choice and a BACK button. Rows lists the
 * choices to offer, AddRow turns each into widgets tied to that choice, and BuildSettingsPanel
 * stacks them and hands the results to the SettingsMenu component on the panel. The panel's height
 * is worked out from the row count before anything is placed, so that count and the rows added
 * have to agree.
 */
#include "content/SettingsPanel.h"

#include <string>
#include <vector>

#include "content/WebRows.h"
#include "content/Widgets.h"
#include "menus/Buttons.h"
#include "menus/SettingsMenu.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Sprite.h"
#include "platform/Ui.h"
#include "prefs/Choices.h"

namespace sw::content {
namespace {

// The rows are tiles across the panel: the name on the left, the control on the right.
constexpr float kPanelWidth = 1000;
constexpr float kRowWidth = 900;
constexpr float kRowHeight = 124;
constexpr float kRowGap = 10;
constexpr float kControlHeight = 108;  // with the tile's rim round it: still a thumb's width
constexpr float kHeaderHeight = 150;
constexpr float kBackHeight = 130;
constexpr float kPadding = 40;
constexpr float kAfterHeader = 30;
constexpr float kBeforeBack = 34;
constexpr float kCentreY = 70;  // clear of the banner at the top of the main menu
constexpr float kLabelFont = 42;
constexpr float kValueFont = 40;
constexpr Color kValueInk{0.55f, 0.9f, 1, 1};

// Across a row, from its middle: the name's box, a switch, and a stepper's minus, value and plus.
constexpr float kLabelLeft = -425, kLabelWidth = 430;
// A tile runs from -450 to 450. A switch covers 170 to 430; a stepper's minus covers 4 to 112, its
// value 112 to 332 and its plus 332 to 440. The stepper's parts touch, so widening one means
// moving its neighbours.
constexpr float kSwitchX = 300, kSwitchWidth = 260;
constexpr float kStepperButton = 108;
constexpr float kPlusX = 386, kValueX = 222, kMinusX = 58, kValueWidth = 220;

// The offset is the rectangle's middle, with y growing downwards. It is not relative to the parent
// object: a glyph repeats the offset of the button it belongs to, and a row's y already includes
// kCentreY.
UiRect Centred(float x, float y, float w, float h) {
  return {.anchor = {0.5f, 0.5f}, .offset = {x, y}, .size = {w, h}};
}

enum class Control { Switch, Stepper, Sound };

struct RowDef {
  const char* name;  // of the row's objects: "Settings <name> ..."
  const char* label;
  prefs::Choice choice;
  Control control;
  std::vector<std::string> words;  // for each value; none: the number
  int litAt = 1;                   // a switch is lit at this value
};

// The list's order is the order on screen, from the top. Words are looked up by distance from the
// choice's lowest value, so they must follow the order of the values. SOUND lists ON first and is
// lit at 0, while the other switches are lit at 1.
std::vector<RowDef> Rows(const World& w) {
  std::vector<RowDef> rows = {
      {"music", "MUSIC", prefs::kMusicVolume, Control::Stepper, {}},
      {"effects", "EFFECTS", prefs::kEffectsVolume, Control::Stepper, {}},
      {"sound", "SOUND", prefs::kSoundSwitch, Control::Sound, {"ON", "OFF"}, 0},
      {"shake", "SHAKE", prefs::kShake, Control::Switch, {"OFF", "ON"}},
      {"flashes", "FLASHES", prefs::kCalmFlashes, Control::Switch, {"NORMAL", "CALM"}},
      {"finger gap",
       "FINGER GAP",
       prefs::kFingerGap,
       Control::Stepper,
       {"NEAR", "FARTHER", "FARTHEST"}},
      {"vibration", "VIBRATION", prefs::kVibrate, Control::Switch, {"OFF", "ON"}},
      {"slower game", "SLOWER GAME", prefs::kSlowGame, Control::Switch, {"OFF", "ON"}},
      {"continue", "CONTINUE", prefs::kContinues, Control::Switch, {"OFF", "ON"}},
  };
  // Offered only where a buzz would be felt.
  if (!w.GetHaptics().CanVibrate())
    std::erase_if(rows, [](const RowDef& r) { return r.choice.key == prefs::kVibrate.key; });
  return rows;
}

ObjectRef Part(World& w, const std::string& name, ObjectRef parent) {
  ObjectRef o = w.Create(name);
  o->transform.SetParent(parent, false);
  return o;
}

// A stepper's two buttons differ in their place, their glyph and the sign of their step. Neither
// is set to wrap here, unlike a switch's button.
ChoiceButton& Stepper(World& w, const std::string& name, UiRect rect, const Sprite& glyph,
                      const prefs::Choice& choice, int step, ObjectRef parent) {
  ChoiceButton& b = MakeButton(w, name, rect, "", parent, &ChoiceButton::Change);
  b.choice = choice;
  b.step = step;
  Part(w, name + " glyph", b.Self())
      ->Add<Image>(glyph, Centred(rect.offset.x, rect.offset.y, 64, 64));
  return b;
}

// What a row shows before the panel reads the stored value: the value that changes nothing.
std::string FirstWords(const RowDef& def) {
  // A fallback below the minimum becomes a huge unsigned index, so it fails the bounds check and
  // is shown as a number. With minimum 0, fallback 1 and the words OFF and ON, the index is 1 and
  // the row shows ON.
  const auto index = static_cast<std::size_t>(def.choice.fallback - def.choice.min);
  return index < def.words.size() ? def.words[index] : std::to_string(def.choice.fallback);
}

// The returned row holds copies of the choice's data and references to the widgets that show its
// value. Which references are filled depends on the control: `steps` for a stepper, `face` for a
// switch, and `face`, `icon` and `pictures` for the sound row.
SettingsMenu::Row AddRow(World& w, const RowDef& def, float y, ObjectRef panel) {
  const std::string name = std::string("Settings ") + def.name;
  SettingsMenu::Row row;
  row.choice = def.choice;
  row.words = def.words;
  row.litAt = def.litAt;
  ObjectRef tile = Part(w, name + " row", panel);
  tile->Add<Image>("ui-panel", Centred(0, y, kRowWidth, kRowHeight)).slice = kButtonCorner;
  Text& label = tile->Add<Text>(
      def.label, Centred(kLabelLeft + kLabelWidth / 2, y, kLabelWidth, 70), kLabelFont);
  label.align = 0;

  switch (def.control) {
    case Control::Stepper: {
      Stepper(w, name + " down", Centred(kMinusX, y, kStepperButton, kControlHeight), "ui-minus",
              def.choice, -1, tile);
      Stepper(w, name + " up", Centred(kPlusX, y, kStepperButton, kControlHeight), "ui-plus",
              def.choice, 1, tile);
      ObjectRef value = Part(w, name + " value", tile);
      // Plain numbers are drawn at size 46, words at 34. The text box ends at y + 12 and the bar
      // below it starts at y + 23, so they stay apart.
      row.value =
          MakeRef(value->Add<Text>(FirstWords(def), Centred(kValueX, y - 16, kValueWidth, 56),
                                   def.words.empty() ? kValueFont + 6 : kValueFont - 6));
      row.value->color = kValueInk;
      Slider& steps = value->Add<Slider>(Centred(kValueX, y + 30, kValueWidth - 50, 14));
      steps.fill = kValueInk;
      row.steps = MakeRef(steps);
      break;
    }
    case Control::Switch: {
      ChoiceButton& b = MakeButton(w, name, Centred(kSwitchX, y, kSwitchWidth, kControlHeight),
                                   FirstWords(def), tile, &ChoiceButton::Change, kValueFont);
      b.choice = def.choice;
      // A switch has a single button, so it must come round to the first value again after the
      // last.
      b.wraps = true;
      row.value = b.Object().GetRef<Text>();
      row.face = b.Object().GetRef<Image>();
      break;
    }
    case Control::Sound: {
      // The manager's own switch, as the main menu's speaker button turns it.
      const UiRect rect = Centred(kSwitchX, y, kSwitchWidth, kControlHeight);
      Buttons& b =
          MakeButton(w, name, rect, FirstWords(def), tile, &Buttons::Soundbutton, kValueFont);
      Text& words = *b.Object().Get<Text>();
      // Makes room for the icon. Moving the middle by 36 while taking 72 off the width keeps the
      // right edge at 430 and shifts the left edge from 170 to 242, so the two numbers belong
      // together.
      words.rect.offset.x += 36;
      words.rect.size.x -= 72;
      row.value = MakeRef(words);
      row.face = b.Object().GetRef<Image>();
      row.icon = MakeRef(Part(w, name + " icon", b.Self())
                             ->Add<Image>("ui-sound-on", Centred(kSwitchX - 78, y, 76, 76)));
      // In the same order as the words: the picture for ON, then the one for OFF.
      row.pictures = {"ui-sound-on", "ui-sound-off"};
      break;
    }
  }
  return row;
}

}  // namespace

ObjectRef BuildSettingsPanel(World& w, ObjectRef parent, bool progress) {
  const std::vector<RowDef> defs = Rows(w);
  // The progress row is not in `defs` but takes the same space, so it is counted here.
  const float rows = static_cast<float>(defs.size() + (progress ? 1 : 0));
  // Nine rows give 40 + 150 + 30 + 1116 + 80 + 34 + 130 + 40 = 1620. The top is then 70 - 810 =
  // -740 and the first row's middle -458.
  const float height = kPadding + kHeaderHeight + kAfterHeader + rows * kRowHeight +
                       (rows - 1) * kRowGap + kBeforeBack + kBackHeight + kPadding;
  const float top = kCentreY - height / 2;
  ObjectRef panel =
      ModalPanel(w, kSettingsPanel, Centred(0, kCentreY, kPanelWidth, height), parent);
  SettingsMenu& menu = panel->Add<SettingsMenu>();
  Header(w, "Settings title", "SETTINGS",
         Centred(0, top + kPadding + kHeaderHeight / 2, kRowWidth, kHeaderHeight), 68, panel);
  float y = top + kPadding + kHeaderHeight + kAfterHeader + kRowHeight / 2;
  for (const RowDef& def : defs) {
    menu.rows.push_back(AddRow(w, def, y, panel));
    y += kRowHeight + kRowGap;
  }
  // The loop leaves y one row and gap below the last choice, which is the place reserved by the
  // count above.
  if (progress) AddProgressRow(w, panel, Centred(0, y, kRowWidth, kRowHeight));
  Buttons& back = MakeButton(
      w, kSettingsClose, Centred(0, top + height - kPadding - kBackHeight / 2, 420, kBackHeight),
      "BACK", panel, &Buttons::Exitsettingsmenu);
  back.Mymenu = panel;
  return panel;
}

Template SettingsPanel() {
  return Template([](World& w) { return BuildSettingsPanel(w); });
}

}  // namespace sw::content

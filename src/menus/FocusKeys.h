#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Input.h"
#include "platform/Ui.h"

namespace sw {

class World;

// Menus without a pointer. The arrows, a pad's d-pad and its left stick move a focus over the
// buttons a tap could press, in reading order; Enter, Space and the pad's A press the focused one
// as a tap would (its own rules, its own sound). Up and Down go to the nearest button in the row
// above or below, Left and Right to the one before or after in reading order, on into the next
// row; nothing wraps round. A held direction steps again after a moment, then steadily.
//
// The focus shows once a key or a pad is used (that first key only shows it) and hides at a
// pointer's press. It starts on a screen's first button; back on a screen it had left, on the
// button it left from. In the scenes of `flightScenes` the arrows and the stick fly the ship: the
// focus is there only while a panel lies over the level.
class FocusKeys : public Component {
 public:
  static constexpr float kStickDeadZone = 0.5f;      // a menu wants a deliberate push
  static constexpr std::uint64_t kRepeatDelay = 24;  // frames before a held way steps again
  static constexpr std::uint64_t kRepeatEvery = 8;   // frames between its steps after that

  enum class Way { None, Up, Down, Left, Right };

  // One button the keys can reach, where it shows and in which row of the screen, from the top.
  struct Stop {
    Ref<Button> button;
    ScreenBox box;
    int row = 0;
  };
  // What a tap could press now: the buttons over the topmost panel (whose screen-wide button
  // swallows presses), or every one when no panel is up.
  struct Screen {
    std::vector<Stop> stops;  // in reading order
    ObjectRef cover;          // the panel's object, when `covered`
    bool covered = false;
  };

  std::vector<std::string> flightScenes;
  // The look, handed to the world's KeyFocus.
  Sprite frame = "ui-focus";
  float slice = 52;
  float margin = 16;

  void Start() override;
  void Update() override;

  bool Shown() const { return shown; }
  Ref<Button> Focused() const { return focused; }

  // What the focus carries from one scene into the next (it lives on the manager): whether it
  // shows, and the way held with when it next steps, counted in frames from `now`. A run
  // watched again starts its level with what the recorded one had.
  struct Carried {
    bool shown = false;
    Way holding = Way::None;
    bool blocked = true;
    std::uint64_t stepIn = 0;
  };
  Carried Carry(std::uint64_t now) const;
  void Resume(const Carried& carried, std::uint64_t now);

  static Screen Reachable(const World& world);
  // The stop `way` leads to from `from`; `from` itself when there is none that way.
  static std::size_t Next(const std::vector<Stop>& stops, std::size_t from, Way way);
  // The way asked for by what is held: arrows and d-pad first, else the stick past its dead zone.
  static Way Held(const InputFrame& input);
  // The first way pressed this frame, by an arrow or the d-pad.
  static Way Pressed(const InputFrame& input);

 private:
  Way Step(Way pressed, Way held, std::uint64_t now);
  void Settle(const Screen& screen);
  void Remember(const Screen& screen);
  void Hide();

  bool shown = false;
  Ref<Button> focused;
  Way holding = Way::None;
  bool blocked = true;  // the way held stays unused until it is let go
  std::uint64_t nextStep = 0;
  // Where the focus last was on the screen without a panel, and on each panel still up.
  Ref<Button> screenLast;
  std::vector<std::pair<ObjectRef, Ref<Button>>> panelLast;
};

}  // namespace sw

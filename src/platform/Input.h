#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Key.h"
#include "platform/KeyList.h"
#include "platform/Math.h"

namespace sw {

struct PointerEvent {
  enum class Kind { Down, Move, Up };
  Kind kind;
  Vec2 screen;  // pixels, origin top left
};

// Game controllers as SDL's game controller API sees them: whatever a pad really is, SDL maps it
// to the buttons and axes of one standard layout, listed here in SDL's order. Every connection
// has an instance id of its own: a pad unplugged and plugged in again gets a new one, so pads
// are told apart by it, never by a device index, which shifts as others come and go. Buttons
// arrive as keys (Key::PadA, Key::PadStart, Key::PadUp for the d-pad), pressed and held like
// keys; scripts and SDL's mapping strings name them in lower case ("a", "dpup").
enum class PadButton : std::uint8_t {
  A,
  B,
  X,
  Y,
  Back,
  Guide,
  Start,
  LeftStick,
  RightStick,
  LeftShoulder,
  RightShoulder,
  Up,
  Down,
  Left,
  Right,
  Count
};
enum class PadAxis : std::uint8_t {
  LeftX,
  LeftY,
  RightX,
  RightY,
  LeftTrigger,
  RightTrigger,
  Count
};
inline constexpr std::size_t kPadButtons = static_cast<std::size_t>(PadButton::Count);
inline constexpr std::size_t kPadAxes = static_cast<std::size_t>(PadAxis::Count);

Key PadKey(PadButton button);                      // Key::PadA
std::string_view PadButtonName(PadButton button);  // "a"
std::string_view PadAxisName(PadAxis axis);        // "leftx"
std::optional<PadButton> PadButtonNamed(std::string_view name);
std::optional<PadAxis> PadAxisNamed(std::string_view name);
// An axis as SDL reports it (-32768 to 32767), as the game reads it (-1 to 1), and back.
float PadAxisFromRaw(int raw);
int PadAxisToRaw(float value);

// A connected pad at the end of a frame. Sticks read -1 to 1, x to the right and y down, as the
// pad reports them (no dead zone: that is the game's to choose); triggers 0 to 1.
struct PadState {
  int id = 0;  // the instance id
  std::array<float, kPadAxes> axes{};
};

// What a backend gathered for one logic frame.
struct InputFrame {
  std::vector<PointerEvent> pointer;
  KeyList keys;                  // pressed this frame
  KeyList held;                  // keys and pad buttons down at the end of the frame
  std::vector<PadState> pads;    // connected at the end of the frame, in the order they came
  std::vector<int> padsAdded;    // instance ids connected this frame
  std::vector<int> padsRemoved;  // and disconnected
  bool focusLost = false;
  bool focusGained = false;
  bool quit = false;

  bool KeyHeld(Key key) const { return held.Has(key); }
  bool AnyHeld(KeySet set) const { return held.HasAny(set); }
  void Clear() { *this = InputFrame(); }
};

// What stays down from one frame to the next, kept by a backend: it is told each change as it
// happens, with the frame the change belongs to, and reports what is down into every frame.
class HeldInput {
 public:
  // A press: reported in `frame.keys`, held from now until its KeyUp. Either takes the name as
  // the keyboard gives it, and keeps its plain form.
  void KeyDown(std::string_view name, InputFrame& frame);
  void KeyUp(std::string_view name);
  // The window lost the keyboard: the keys' releases will go elsewhere.
  void ReleaseKeys() { keys_.Clear(); }

  // False when the pad is connected already.
  bool PadAdded(int id, InputFrame& frame);
  void PadRemoved(int id, InputFrame& frame);
  void PadButtonChanged(int id, PadButton button, bool down, InputFrame& frame);
  void PadAxisMoved(int id, PadAxis axis, float value);
  bool HasPad(int id) const;

  // Adds the keys and buttons down, and the pads, to what `frame` has already.
  void Report(InputFrame& frame) const;

 private:
  struct Pad {
    PadState state;
    std::array<bool, kPadButtons> down{};
  };
  Pad* Find(int id);

  KeyList keys_;
  std::vector<Pad> pads_;
};

// A game controller a script plugs in, one at a time. The window backend makes it a real one
// (SDL's virtual joystick), so it takes the way a player's pad takes; the headless backend
// reports it as SDL would. Either way a change shows from the next frame on.
class VirtualPad {
 public:
  virtual ~VirtualPad() = default;
  // False, with `error` saying why, when no pad can be plugged in.
  virtual bool PlugIn(std::string& error) = 0;
  virtual void Press(PadButton button, bool down) = 0;
  virtual void Tilt(PadAxis axis, float value) = 0;
  virtual void Unplug() = 0;
};

}  // namespace sw

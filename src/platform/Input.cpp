/*
 * Converts pad buttons and axes between enum values, names and raw numbers, and gathers key and
 * pad changes into frames. HeldInput writes presses and connections into the frame passed with the
 * change, but keeps what is down to itself until Report copies it out. A key pressed and released
 * before Report is therefore in `keys` but not in `held`.
 */
#include "platform/Input.h"

#include <algorithm>
#include <cmath>

namespace sw {
namespace {

constexpr std::string_view kButtonNames[kPadButtons] = {
    "a",
    "b",
    "x",
    "y",
    "back",
    "guide",
    "start",
    "leftstick",
    "rightstick",
    "leftshoulder",
    "rightshoulder",
    "dpup",
    "dpdown",
    "dpleft",
    "dpright",
};
constexpr std::string_view kAxisNames[kPadAxes] = {"leftx",  "lefty",       "rightx",
                                                   "righty", "lefttrigger", "righttrigger"};

}  // namespace

static_assert(static_cast<std::size_t>(Key::PadRight) - static_cast<std::size_t>(Key::PadA) + 1 ==
                  kPadButtons,
              "a Key for each pad button, in their order");

// Offsets Key::PadA by the button's position: X is 2, which gives PadX. The assertion above
// compares only the counts, so a reordering has to be made in both enums.
Key PadKey(PadButton button) {
  return static_cast<Key>(static_cast<std::size_t>(Key::PadA) + static_cast<std::size_t>(button));
}

std::string_view PadButtonName(PadButton button) {
  return kButtonNames[static_cast<std::size_t>(button)];
}

std::string_view PadAxisName(PadAxis axis) {
  return kAxisNames[static_cast<std::size_t>(axis)];
}

std::optional<PadButton> PadButtonNamed(std::string_view name) {
  for (std::size_t i = 0; i < kPadButtons; ++i)
    if (kButtonNames[i] == name) return static_cast<PadButton>(i);
  return std::nullopt;
}

std::optional<PadAxis> PadAxisNamed(std::string_view name) {
  for (std::size_t i = 0; i < kPadAxes; ++i)
    if (kAxisNames[i] == name) return static_cast<PadAxis>(i);
  return std::nullopt;
}

// -32768 / 32767 falls just below -1, hence the clamp.
float PadAxisFromRaw(int raw) {
  return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
}

// Rounds to the nearest step, halves away from zero: 0.5 becomes 16383.5, then 16384.
int PadAxisToRaw(float value) {
  return static_cast<int>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
}

void HeldInput::KeyDown(std::string_view name, InputFrame& frame) {
  const std::string plain = PlainKeyName(name);
  // A repeated KeyDown is held once but pressed again in the frame, so a single KeyUp still
  // releases it.
  keys_.AddNamedOnce(plain);
  frame.keys.AddNamed(plain);
}

void HeldInput::KeyUp(std::string_view name) {
  keys_.RemoveNamed(PlainKeyName(name));
}

// The pointer leads into `pads_`, so it is good only until a pad is added or removed.
HeldInput::Pad* HeldInput::Find(int id) {
  const auto it =
      std::find_if(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.state.id == id; });
  return it == pads_.end() ? nullptr : &*it;
}

bool HeldInput::HasPad(int id) const {
  return std::any_of(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.state.id == id; });
}

bool HeldInput::PadAdded(int id, InputFrame& frame) {
  if (HasPad(id)) return false;
  pads_.push_back({PadState{.id = id}, {}});
  frame.padsAdded.push_back(id);
  return true;
}

// The pad's held buttons go with it; an unknown id is not reported.
void HeldInput::PadRemoved(int id, InputFrame& frame) {
  if (std::erase_if(pads_, [id](const Pad& p) { return p.state.id == id; }) > 0)
    frame.padsRemoved.push_back(id);
}

void HeldInput::PadButtonChanged(int id, PadButton button, bool down, InputFrame& frame) {
  Pad* pad = Find(id);
  if (!pad || button >= PadButton::Count) return;
  bool& was = pad->down[static_cast<std::size_t>(button)];
  // Only the change from up to down counts as a press; a repeated down adds nothing.
  if (down && !was) frame.keys.Add(PadKey(button));
  was = down;
}

void HeldInput::PadAxisMoved(int id, PadAxis axis, float value) {
  if (Pad* pad = Find(id); pad && axis < PadAxis::Count)
    pad->state.axes[static_cast<std::size_t>(axis)] = value;
}

// Two pads both holding A give one PadA in `held`, while each pad still has its own entry in
// `pads`.
void HeldInput::Report(InputFrame& frame) const {
  frame.held.AppendOnce(keys_);
  for (const Pad& pad : pads_) {
    for (std::size_t b = 0; b < kPadButtons; ++b)
      if (pad.down[b]) frame.held.AddOnce(PadKey(static_cast<PadButton>(b)));
    frame.pads.push_back(pad.state);
  }
}

}  // namespace sw

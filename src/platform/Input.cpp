#include "platform/Input.h"

#include <algorithm>
#include <cmath>

namespace sw {
namespace {

struct ButtonNames {
  std::string_view key, script;
};
constexpr ButtonNames kButtonNames[kPadButtons] = {
    {"PadA", "a"},
    {"PadB", "b"},
    {"PadX", "x"},
    {"PadY", "y"},
    {"PadBack", "back"},
    {"PadGuide", "guide"},
    {"PadStart", "start"},
    {"PadLeftStick", "leftstick"},
    {"PadRightStick", "rightstick"},
    {"PadLeftShoulder", "leftshoulder"},
    {"PadRightShoulder", "rightshoulder"},
    {"PadUp", "dpup"},
    {"PadDown", "dpdown"},
    {"PadLeft", "dpleft"},
    {"PadRight", "dpright"},
};
constexpr std::string_view kAxisNames[kPadAxes] = {"leftx",  "lefty",       "rightx",
                                                   "righty", "lefttrigger", "righttrigger"};

void AddOnce(std::vector<std::string>& names, std::string_view name) {
  if (std::find(names.begin(), names.end(), name) == names.end()) names.emplace_back(name);
}

}  // namespace

std::string_view PadKeyName(PadButton button) {
  return kButtonNames[static_cast<std::size_t>(button)].key;
}

std::string_view PadButtonName(PadButton button) {
  return kButtonNames[static_cast<std::size_t>(button)].script;
}

std::string_view PadAxisName(PadAxis axis) {
  return kAxisNames[static_cast<std::size_t>(axis)];
}

std::optional<PadButton> PadButtonNamed(std::string_view name) {
  for (std::size_t i = 0; i < kPadButtons; ++i)
    if (kButtonNames[i].script == name) return static_cast<PadButton>(i);
  return std::nullopt;
}

std::optional<PadAxis> PadAxisNamed(std::string_view name) {
  for (std::size_t i = 0; i < kPadAxes; ++i)
    if (kAxisNames[i] == name) return static_cast<PadAxis>(i);
  return std::nullopt;
}

float PadAxisFromRaw(int raw) {
  return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
}

int PadAxisToRaw(float value) {
  return static_cast<int>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
}

bool InputFrame::KeyHeld(std::string_view key) const {
  return std::find(held.begin(), held.end(), key) != held.end();
}

bool IsPlainKeyName(std::string_view name) {
  return !name.empty() && name.size() <= kKeyNameMax &&
         std::all_of(name.begin(), name.end(), [](char c) { return c >= ' ' && c <= '~'; });
}

std::string PlainKeyName(std::string_view name) {
  if (IsPlainKeyName(name)) return std::string(name);
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string plain = "Key-";
  for (const char c : name.substr(0, kKeyNameMax)) {
    const auto byte = static_cast<unsigned char>(c);
    plain += kHex[byte >> 4];
    plain += kHex[byte & 15];
  }
  return plain;
}

void HeldInput::KeyDown(std::string_view name, InputFrame& frame) {
  std::string plain = PlainKeyName(name);
  AddOnce(keys_, plain);
  frame.keys.push_back(std::move(plain));
}

void HeldInput::KeyUp(std::string_view name) {
  std::erase(keys_, PlainKeyName(name));
}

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

void HeldInput::PadRemoved(int id, InputFrame& frame) {
  if (std::erase_if(pads_, [id](const Pad& p) { return p.state.id == id; }) > 0)
    frame.padsRemoved.push_back(id);
}

void HeldInput::PadButtonChanged(int id, PadButton button, bool down, InputFrame& frame) {
  Pad* pad = Find(id);
  if (!pad || button >= PadButton::Count) return;
  bool& was = pad->down[static_cast<std::size_t>(button)];
  if (down && !was) frame.keys.emplace_back(PadKeyName(button));
  was = down;
}

void HeldInput::PadAxisMoved(int id, PadAxis axis, float value) {
  if (Pad* pad = Find(id); pad && axis < PadAxis::Count)
    pad->state.axes[static_cast<std::size_t>(axis)] = value;
}

void HeldInput::Report(InputFrame& frame) const {
  for (const std::string& key : keys_) AddOnce(frame.held, key);
  for (const Pad& pad : pads_) {
    for (std::size_t b = 0; b < kPadButtons; ++b)
      if (pad.down[b]) AddOnce(frame.held, PadKeyName(static_cast<PadButton>(b)));
    frame.pads.push_back(pad.state);
  }
}

}  // namespace sw

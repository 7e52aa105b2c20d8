#include "platform/sdl/SdlPads.h"

#include <algorithm>
#include <optional>

#include "platform/Escape.h"
#include "platform/Files.h"
#include "platform/Log.h"

namespace sw::sdl {
namespace {

// The game's names follow SDL's order, so SDL's numbers index them.
static_assert(SDL_CONTROLLER_BUTTON_A == static_cast<int>(PadButton::A));
static_assert(SDL_CONTROLLER_BUTTON_START == static_cast<int>(PadButton::Start));
static_assert(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER == static_cast<int>(PadButton::RightShoulder));
static_assert(SDL_CONTROLLER_BUTTON_DPAD_RIGHT == static_cast<int>(PadButton::Right));
static_assert(SDL_CONTROLLER_AXIS_LEFTY == static_cast<int>(PadAxis::LeftY));
static_assert(SDL_CONTROLLER_AXIS_TRIGGERRIGHT == static_cast<int>(PadAxis::RightTrigger));
static_assert(SDL_CONTROLLER_AXIS_MAX == static_cast<int>(kPadAxes));

bool IsTrigger(PadAxis axis) {
  return axis == PadAxis::LeftTrigger || axis == PadAxis::RightTrigger;
}

bool SameLetters(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return SDL_tolower(static_cast<unsigned char>(x)) == SDL_tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

std::vector<std::string_view> MappingLines(std::string_view text, std::string_view platform) {
  constexpr std::string_view kField = "platform:";
  std::vector<std::string_view> lines;
  // Each search starts where the last one ended: one pass over the text, however many lines.
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    const std::size_t field = line.find(kField);
    if (field == std::string_view::npos || line.front() == '#') continue;
    const std::string_view rest = line.substr(field + kField.size());
    const std::size_t comma = rest.find(',');
    if (comma != std::string_view::npos && SameLetters(rest.substr(0, comma), platform))
      lines.push_back(line);
  }
  return lines;
}

SdlPads::SdlPads(Log& log) : log_(log) {
  ok_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!ok_) log_.Write(std::string("no game controllers (") + SDL_GetError() + ")");
}

SdlPads::~SdlPads() {
  if (virtual_) Unplug();
  for (const auto& [id, controller] : open_) SDL_GameControllerClose(controller);
  if (ok_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

int SdlPads::AddMappings(const std::filesystem::path& file) {
  if (!ok_) return 0;
  const std::string shown = EscapeText(file.string(), kQuotedPathChars);
  std::string error;
  bool missing = false;
  const std::optional<std::string> text = ReadSmallFile(file, kMaxMappingBytes, error, &missing);
  if (!text) {
    if (!missing) log_.Write("pads: cannot read '" + shown + "': " + error);
    return 0;
  }
  int added = 0;
  std::string line;  // SDL wants each line ended by a NUL
  for (const std::string_view mapping : MappingLines(*text, SDL_GetPlatform())) {
    line.assign(mapping);
    if (SDL_GameControllerAddMapping(line.c_str()) > 0) ++added;
  }
  log_.Debug("pads: " + std::to_string(added) + " mappings from '" + shown + "'");
  return added;
}

bool SdlPads::IsPadEvent(Uint32 type) {
  switch (type) {
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
      return true;
    default:
      return false;
  }
}

bool SdlPads::Handle(const SDL_Event& e, HeldInput& hold, InputFrame& frame) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      // Here `which` is a device index, good only now; everything after names the instance.
      const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(e.cdevice.which);
      if (id < 0 || hold.HasPad(id)) return true;  // announced twice (a mapping added later)
      SDL_GameController* controller = SDL_GameControllerOpen(e.cdevice.which);
      if (!controller) {
        log_.Write(std::string("pads: cannot open a controller: ") + SDL_GetError());
        return true;
      }
      open_.emplace_back(id, controller);
      hold.PadAdded(id, frame);
      // What moved before it was opened sent no event: a stick held as it was plugged in, or a
      // script's pad set in the frame it was plugged in.
      for (std::size_t a = 0; a < kPadAxes; ++a)
        hold.PadAxisMoved(id, static_cast<PadAxis>(a),
                          PadAxisFromRaw(SDL_GameControllerGetAxis(
                              controller, static_cast<SDL_GameControllerAxis>(a))));
      for (std::size_t b = 0; b < kPadButtons; ++b)
        if (SDL_GameControllerGetButton(controller, static_cast<SDL_GameControllerButton>(b)))
          hold.PadButtonChanged(id, static_cast<PadButton>(b), true, frame);
      const char* name = SDL_GameControllerName(controller);
      log_.Debug("pads: " + EscapeText(name ? name : "a controller") + " connected (instance " +
                 std::to_string(id) + ")");
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      const SDL_JoystickID id = e.cdevice.which;
      const auto it = std::find_if(open_.begin(), open_.end(),
                                   [id](const auto& entry) { return entry.first == id; });
      if (it != open_.end()) {
        SDL_GameControllerClose(it->second);
        open_.erase(it);
      }
      hold.PadRemoved(id, frame);
      log_.Debug("pads: instance " + std::to_string(id) + " disconnected");
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (e.cbutton.button < kPadButtons)
        hold.PadButtonChanged(e.cbutton.which, static_cast<PadButton>(e.cbutton.button),
                              e.cbutton.state == SDL_PRESSED, frame);
      return true;
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.axis < kPadAxes)
        hold.PadAxisMoved(e.caxis.which, static_cast<PadAxis>(e.caxis.axis),
                          PadAxisFromRaw(e.caxis.value));
      return true;
    default:
      return false;
  }
}

bool SdlPads::PlugIn(std::string& error) {
  if (!ok_) {
    error = "no game controllers here";
    return false;
  }
  if (virtual_) {
    error = "a pad is plugged in already";
    return false;
  }
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "Starwake script pad";
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  virtual_ = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
  if (!virtual_) {
    error = std::string("cannot make a virtual controller: ") + SDL_GetError();
    if (index >= 0) SDL_JoystickDetachVirtual(index);
    return false;
  }
  // A scripted window may well not have the focus, and SDL drops a pad's presses then.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  // Its axes start at the middle of their range, which is a half-pulled trigger.
  Tilt(PadAxis::LeftTrigger, 0);
  Tilt(PadAxis::RightTrigger, 0);
  return true;
}

void SdlPads::Press(PadButton button, bool down) {
  if (virtual_)
    SDL_JoystickSetVirtualButton(virtual_, static_cast<int>(button),
                                 down ? SDL_PRESSED : SDL_RELEASED);
}

void SdlPads::Tilt(PadAxis axis, float value) {
  if (!virtual_) return;
  // A virtual joystick's axes span the whole range, which SDL's mapping stretches over a
  // trigger's half: released is the bottom of the range.
  const int raw = IsTrigger(axis) ? PadAxisToRaw(value * 2 - 1) : PadAxisToRaw(value);
  SDL_JoystickSetVirtualAxis(virtual_, static_cast<int>(axis), static_cast<Sint16>(raw));
}

void SdlPads::Unplug() {
  if (!virtual_) return;
  const SDL_JoystickID id = SDL_JoystickInstanceID(virtual_);
  SDL_JoystickClose(virtual_);
  virtual_ = nullptr;
  // Detached by its index of the moment, found from its instance id.
  for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i)
    if (SDL_JoystickGetDeviceInstanceID(i) == id) {
      SDL_JoystickDetachVirtual(i);
      return;
    }
}

}  // namespace sw::sdl

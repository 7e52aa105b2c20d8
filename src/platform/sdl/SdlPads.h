#pragma once

#include <SDL.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Input.h"

namespace sw {
class Log;
}

namespace sw::sdl {

// SDL's community mapping file is about 400 KB for every platform together: a file past this is
// no mapping file. SDL walks its whole list of mappings for each one it adds, so the start grows
// with the square of their count: this holds a file of the shortest lines to about a second, a
// real one to a tenth of that.
inline constexpr std::size_t kMaxMappingBytes = 1 << 20;

// The lines of a mapping file that SDL takes on `platform` (SDL_GetPlatform()), in order: those
// whose "platform:" field names it, in any case, as SDL's own reader has it. Comments, blank
// lines and the other platforms' lines are left out.
std::vector<std::string_view> MappingLines(std::string_view text, std::string_view platform);

// Game controllers through SDL's game controller API. A controller is opened when SDL says it
// is connected (those present at start are announced the same way), known from then on by its
// instance id (never its device index) and closed when it goes. SDL maps what it knows built in,
// SDL_GAMECONTROLLERCONFIG (which SDL reads itself) and any mapping file added here. A script's
// pad is an SDL virtual joystick, which SDL announces and reports like any other.
class SdlPads final : public VirtualPad {
 public:
  // Starts SDL's game controller subsystem; without it the game runs without pads, saying so.
  explicit SdlPads(Log& log);
  SdlPads(const SdlPads&) = delete;
  SdlPads& operator=(const SdlPads&) = delete;
  ~SdlPads() override;

  // Mappings in SDL's gamecontrollerdb.txt format, the number SDL did not know before; a file
  // that is not there is no error, one over kMaxMappingBytes is refused unread.
  int AddMappings(const std::filesystem::path& file);

  // Takes a controller event into `hold` and `frame`; false for an event of another kind.
  bool Handle(const SDL_Event& e, HeldInput& hold, InputFrame& frame);
  static bool IsPadEvent(Uint32 type);

  bool PlugIn(std::string& error) override;
  void Press(PadButton button, bool down) override;
  void Tilt(PadAxis axis, float value) override;
  void Unplug() override;

 private:
  Log& log_;
  bool ok_ = false;
  std::vector<std::pair<SDL_JoystickID, SDL_GameController*>> open_;
  SDL_Joystick* virtual_ = nullptr;  // the script's pad, as its driver sees it
};

}  // namespace sw::sdl

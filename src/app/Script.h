#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Backend.h"
#include "platform/Math.h"

namespace sw {

// One line of an input script: what to do and when, in seconds of real time from launch.
struct ScriptCommand {
  enum class Verb {
    Tap,
    TapName,
    Drag,
    Key,
    KeyDown,
    KeyUp,
    Focus,
    PadAdd,
    PadRemove,
    PadButton,
    PadAxis
  };

  int line = 0;  // 1-based, for messages
  double seconds = 0;
  Verb verb = Verb::Tap;
  Vec2 from;             // tap point, or where a drag starts
  Vec2 to;               // where a drag ends
  double duration = 0;   // drag
  std::string name;      // object name (TapName) or key name (Key, KeyDown, KeyUp)
  bool focusOn = false;  // Focus: true regains, false loses
  PadButton button = PadButton::A;
  bool down = false;  // PadButton: pressed, else let go
  PadAxis axis = PadAxis::LeftX;
  float value = 0;  // PadAxis: -1 to 1, a trigger 0 to 1
};

struct Script {
  std::vector<ScriptCommand> commands;  // in non-decreasing time
};

// Lines: "SECONDS tap X Y", "SECONDS tap NAME", "SECONDS drag X1 Y1 X2 Y2 DURATION",
// "SECONDS key KEY" (a press), "SECONDS key down KEY", "SECONDS key up KEY" (held between them;
// KEY is SDL's name of a key, "Left Shift", or a pad button's as a key, "PadA"),
// "SECONDS focus off|on", and a game controller's "SECONDS pad add", "SECONDS pad button NAME
// down|up", "SECONDS pad axis NAME VALUE", "SECONDS pad remove" (one pad at a time, with SDL's
// names: "a", "start", "dpup", "leftx"); blank lines and '#' comments are skipped. On a bad line,
// returns nothing and sets `error` to one line naming the line number.
std::optional<Script> ParseScript(std::string_view text, std::string& error);
std::optional<Script> LoadScript(const std::string& path, std::string& error);

// Plays a script through the input of the backend it wraps. Commands run in order: one that
// falls due while a drag is still moving waits for its release, as a single finger would. Keys
// go straight into the frames; the pad is plugged into `pad`, the backend's, and shows from the
// next frame on, as a real one would.
class ScriptedInput final : public Backend {
 public:
  ScriptedInput(World& world, Backend& inner, Script script, VirtualPad* pad = nullptr)
      : world_(world), inner_(inner), script_(std::move(script)), pad_(pad) {}

  void Gather(InputFrame& frame) override;
  void Present(World& world) override { inner_.Present(world); }
  bool Realtime() const override { return inner_.Realtime(); }
  double Now() const override { return inner_.Now(); }
  void WaitUntil(double seconds) override { inner_.WaitUntil(seconds); }
  bool InputArrived() const override { return inner_.InputArrived(); }

  bool Done() const { return !failed_ && next_ >= script_.commands.size() && !drag_; }
  bool Failed() const { return failed_; }
  const std::string& Error() const { return error_; }
  double LastLineSeconds() const;

 private:
  struct Drag {
    std::size_t command;
    double started;  // script time of the press
  };

  double Elapsed();
  void Advance(double now, InputFrame& frame);
  // Moves the running drag on; true once it has been released.
  bool MoveDrag(double now, InputFrame& frame);
  void Run(const ScriptCommand& c, InputFrame& frame);
  static void Tap(Vec2 at, InputFrame& frame);
  // Where a named object is on the screen; fails the script when it cannot be found.
  std::optional<Vec2> Locate(const ScriptCommand& c);
  void Fail(const ScriptCommand& c, const std::string& what);

  World& world_;
  Backend& inner_;
  Script script_;
  VirtualPad* pad_;
  HeldInput held_;  // the keys the script holds down
  std::size_t next_ = 0;
  std::optional<Drag> drag_;
  std::uint64_t frames_ = 0;
  double start_ = 0;  // inner Now() at the first Gather, for real-time backends
  bool failed_ = false;
  std::string error_;
};

}  // namespace sw

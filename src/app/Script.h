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
  enum class Verb { Tap, TapName, Drag, Key, Focus };

  int line = 0;  // 1-based, for messages
  double seconds = 0;
  Verb verb = Verb::Tap;
  Vec2 from;             // tap point, or where a drag starts
  Vec2 to;               // where a drag ends
  double duration = 0;   // drag
  std::string name;      // object name (TapName) or key name (Key)
  bool focusOn = false;  // Focus: true regains, false loses
};

struct Script {
  std::vector<ScriptCommand> commands;  // in non-decreasing time
};

// Lines: "SECONDS tap X Y", "SECONDS tap NAME", "SECONDS drag X1 Y1 X2 Y2 DURATION",
// "SECONDS key KEY", "SECONDS focus off|on"; blank lines and '#' comments are skipped. On a bad
// line, returns nothing and sets `error` to one line naming the line number.
std::optional<Script> ParseScript(std::string_view text, std::string& error);
std::optional<Script> LoadScript(const std::string& path, std::string& error);

// Plays a script through the input of the backend it wraps. Commands run in order: one that
// falls due while a drag is still moving waits for its release, as a single finger would.
class ScriptedInput final : public Backend {
 public:
  ScriptedInput(World& world, Backend& inner, Script script)
      : world_(world), inner_(inner), script_(std::move(script)) {}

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
  std::size_t next_ = 0;
  std::optional<Drag> drag_;
  std::uint64_t frames_ = 0;
  double start_ = 0;  // inner Now() at the first Gather, for real-time backends
  bool failed_ = false;
  std::string error_;
};

}  // namespace sw

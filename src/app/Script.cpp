#include "app/Script.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "platform/Camera.h"
#include "platform/Chars.h"
#include "platform/Escape.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "platform/sdl/SdlBackend.h"

namespace sw {
namespace {

// Frame times are sums of 1/60; a line written at a frame boundary must not slip a frame.
constexpr double kSlack = 1e-9;
// Far above any hand-written or recorded script; stops a stray huge file from filling memory.
constexpr std::size_t kMaxScriptBytes = 1 << 20;

// A player's text inside quotes in a message.
std::string Quoted(std::string_view text) {
  return "'" + EscapeText(text) + "'";
}

std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// Splits off the first word; `rest` keeps the remainder, trimmed.
std::string_view Word(std::string_view& rest) {
  const auto end = rest.find_first_of(" \t");
  const std::string_view word = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : Trim(rest.substr(end));
  return word;
}

std::vector<std::string_view> Words(std::string_view rest) {
  std::vector<std::string_view> words;
  while (!rest.empty()) words.push_back(Word(rest));
  return words;
}

// A million pixels is far past any screen and well inside a float, which a tap point becomes.
constexpr double kMaxCoordinate = 1e6;
// Over eleven days: past any run a script drives, for a line's time and a drag's duration.
constexpr double kMaxSeconds = 1e6;

// What a word is as a number. Digits past what a double holds, "inf" and "nan" are written as
// numbers, so they are wrong numbers rather than an object's name.
enum class Reading { NotANumber, Fits, TooLarge, NotFinite };

Reading Read(std::string_view s, double& value) {
  const auto [end, ec] = FromChars(s.data(), s.data() + s.size(), value);
  if (s.empty() || end != s.data() + s.size()) return Reading::NotANumber;
  if (ec == std::errc::result_out_of_range) return Reading::TooLarge;
  if (ec != std::errc()) return Reading::NotANumber;
  return std::isfinite(value) ? Reading::Fits : Reading::NotFinite;
}

std::string OutOfRange(const char* what, std::string_view word, double min, double max) {
  char range[64];
  std::snprintf(range, sizeof range, " out of range (%.0f to %.0f)", min, max);
  return std::string(what) + " " + EscapeText(word) + range;
}

// A line's time or a drag's duration; `bad` leads the message for a word that is no number.
bool Seconds(std::string_view word, const char* bad, const char* name, double& out,
             std::string& what) {
  double value = 0;
  const Reading r = Read(word, value);
  if (r == Reading::NotANumber || r == Reading::NotFinite) {
    what = std::string(bad) + " " + Quoted(word);
    return false;
  }
  if (value < 0 || (r == Reading::TooLarge && word.front() == '-')) {
    what = std::string("negative ") + name + " " + EscapeText(word);
    return false;
  }
  if (r == Reading::TooLarge || value > kMaxSeconds) {
    what = OutOfRange(name, word, 0, kMaxSeconds);
    return false;
  }
  out = value;
  return true;
}

// Parses every word as a coordinate, naming the first that is not one or lies off any screen.
bool Coordinates(const std::vector<std::string_view>& words, std::vector<double>& out,
                 std::string& what) {
  for (std::string_view w : words) {
    double value = 0;
    const Reading r = Read(w, value);
    if (r == Reading::NotANumber || r == Reading::NotFinite) {
      what = "bad number " + Quoted(w);
      return false;
    }
    if (r == Reading::TooLarge || std::abs(value) > kMaxCoordinate) {
      what = OutOfRange("coordinate", w, -kMaxCoordinate, kMaxCoordinate);
      return false;
    }
    out.push_back(value);
  }
  return true;
}

// The names a script may use, for the message that refuses another.
std::string ButtonNames() {
  std::string list;
  for (std::size_t i = 0; i < kPadButtons; ++i)
    list.append(i ? ", " : "").append(PadButtonName(static_cast<PadButton>(i)));
  return list;
}

std::string AxisNames() {
  std::string list;
  for (std::size_t i = 0; i < kPadAxes; ++i)
    list.append(i ? ", " : "").append(PadAxisName(static_cast<PadAxis>(i)));
  return list;
}

// A name the game can be given as a key: one it reads (a pad button's, "PadA", among them), or
// any other the keyboard has.
bool KnownKey(std::string_view name) {
  return KeyNamed(name) != Key::Other || sdl::IsKeyName(name);
}

// "pad ...": `plugged` says whether a pad is plugged in before the line, and after it.
bool ParsePad(const std::vector<std::string_view>& args, ScriptCommand& c, bool& plugged,
              std::string& what) {
  using Verb = ScriptCommand::Verb;
  const std::string_view sub = args.empty() ? std::string_view() : args[0];
  if (sub == "add" || sub == "remove") {
    if (args.size() != 1) {
      what = "pad " + std::string(sub) + " takes nothing more";
      return false;
    }
    if (plugged == (sub == "add")) {
      what = sub == "add" ? "pad add: a pad is plugged in already"
                          : "pad remove: no pad is plugged in";
      return false;
    }
    plugged = sub == "add";
    c.verb = plugged ? Verb::PadAdd : Verb::PadRemove;
    return true;
  }
  if (sub == "button") {
    if (args.size() != 3 || (args[2] != "down" && args[2] != "up")) {
      what = "pad button needs a button name and down or up";
      return false;
    }
    const std::optional<PadButton> button = PadButtonNamed(args[1]);
    if (!button) {
      what = "unknown pad button " + Quoted(args[1]) + " (" + ButtonNames() + ")";
      return false;
    }
    c.verb = Verb::PadButton;
    c.button = *button;
    c.down = args[2] == "down";
  } else if (sub == "axis") {
    if (args.size() != 3) {
      what = "pad axis needs an axis name and a value";
      return false;
    }
    const std::optional<PadAxis> axis = PadAxisNamed(args[1]);
    if (!axis) {
      what = "unknown pad axis " + Quoted(args[1]) + " (" + AxisNames() + ")";
      return false;
    }
    double value = 0;
    const Reading r = Read(args[2], value);
    if (r == Reading::NotANumber || r == Reading::NotFinite) {
      what = "bad number " + Quoted(args[2]);
      return false;
    }
    const double low = *axis == PadAxis::LeftTrigger || *axis == PadAxis::RightTrigger ? 0 : -1;
    if (r == Reading::TooLarge || value < low || value > 1) {
      what = OutOfRange("pad axis value", args[2], low, 1);
      return false;
    }
    c.verb = Verb::PadAxis;
    c.axis = *axis;
    c.value = static_cast<float>(value);
  } else {
    what = "pad needs add, remove, button or axis";
    return false;
  }
  if (!plugged) {
    what = "pad " + std::string(sub) + ": no pad is plugged in";
    return false;
  }
  return true;
}

// One non-blank, non-comment line; false with `what` set when it is wrong. `plugged` carries
// whether the script's pad is plugged in from one line to the next.
bool ParseLine(std::string_view text, ScriptCommand& c, bool& plugged, std::string& what) {
  std::string_view rest = text;
  const std::string_view time = Word(rest);
  if (!Seconds(time, "bad time", "time", c.seconds, what)) return false;
  if (rest.empty()) {
    what = "missing command after the time";
    return false;
  }
  const std::string_view verb = Word(rest);
  const std::vector<std::string_view> args = Words(rest);
  std::vector<double> n;

  if (verb == "tap") {
    if (args.empty()) {
      what = "tap needs X Y or an object name";
      return false;
    }
    if (double first = 0; Read(args[0], first) == Reading::NotANumber) {
      c.verb = ScriptCommand::Verb::TapName;
      c.name = std::string(rest);
      return true;
    }
    if (args.size() != 2) {
      what = "tap needs X Y or an object name";
      return false;
    }
    if (!Coordinates(args, n, what)) return false;
    c.verb = ScriptCommand::Verb::Tap;
    c.from = {static_cast<float>(n[0]), static_cast<float>(n[1])};
    return true;
  }
  if (verb == "drag") {
    if (args.size() != 5) {
      what = "drag needs X1 Y1 X2 Y2 DURATION";
      return false;
    }
    if (!Coordinates({args.begin(), args.begin() + 4}, n, what)) return false;
    if (!Seconds(args[4], "bad number", "drag duration", c.duration, what)) return false;
    c.verb = ScriptCommand::Verb::Drag;
    c.from = {static_cast<float>(n[0]), static_cast<float>(n[1])};
    c.to = {static_cast<float>(n[2]), static_cast<float>(n[3])};
    return true;
  }
  if (verb == "key") {
    if (args.empty()) {
      what = "key needs a key name";
      return false;
    }
    // SDL key names may have spaces ("Left Shift"); theirs are capitalised ("Down").
    if (args[0] == "down" || args[0] == "up") {
      std::string_view name = rest;
      Word(name);
      if (name.empty()) {
        what = "key " + std::string(args[0]) + " needs a key name";
        return false;
      }
      c.verb = args[0] == "down" ? ScriptCommand::Verb::KeyDown : ScriptCommand::Verb::KeyUp;
      c.name = std::string(name);
    } else {
      c.verb = ScriptCommand::Verb::Key;
      c.name = std::string(rest);
    }
    // A replay keeps the name as the game saw it.
    if (!IsPlainKeyName(c.name)) {
      what = "a key name is printable ASCII of at most " + std::to_string(kKeyNameMax) +
             " characters";
      return false;
    }
    // A misspelt key would be pressed all the same, and nothing in the game would answer it.
    if (!KnownKey(c.name)) {
      what = "unknown key " + Quoted(c.name) +
             " (SDL's names, as Escape, Left Shift or A; a pad button's, as PadA)";
      return false;
    }
    return true;
  }
  if (verb == "pad") return ParsePad(args, c, plugged, what);
  if (verb == "focus") {
    if (args.size() != 1 || (args[0] != "off" && args[0] != "on")) {
      what = "focus needs off or on";
      return false;
    }
    c.verb = ScriptCommand::Verb::Focus;
    c.focusOn = args[0] == "on";
    return true;
  }
  what = "unknown command " + Quoted(verb);
  return false;
}

}  // namespace

std::optional<Script> ParseScript(std::string_view text, std::string& error) {
  Script script;
  int line = 0;
  bool plugged = false;
  while (!text.empty() || line == 0) {
    ++line;
    const auto end = text.find('\n');
    const std::string_view raw = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    const std::string_view trimmed = Trim(raw);
    if (trimmed.empty() || trimmed.front() == '#') continue;

    ScriptCommand c;
    c.line = line;
    std::string what;
    if (!ParseLine(trimmed, c, plugged, what)) {
      error = "script line " + std::to_string(line) + ": " + what;
      return std::nullopt;
    }
    if (!script.commands.empty() && c.seconds < script.commands.back().seconds) {
      std::ostringstream s;
      s << "script line " << line << ": time goes backwards (" << c.seconds << " after "
        << script.commands.back().seconds << ")";
      error = s.str();
      return std::nullopt;
    }
    script.commands.push_back(std::move(c));
  }
  return script;
}

std::optional<Script> LoadScript(const std::string& path, std::string& error) {
  const std::string shown = EscapeText(path, kQuotedPathChars);
  const std::optional<std::string> text = ReadSmallFile(path, kMaxScriptBytes, error);
  if (!text) {
    error = "cannot read script '" + shown + "': " + error;
    return std::nullopt;
  }
  std::optional<Script> script = ParseScript(*text, error);
  if (!script) error = shown + ": " + error;
  return script;
}

double ScriptedInput::LastLineSeconds() const {
  return script_.commands.empty() ? 0 : script_.commands.back().seconds;
}

void ScriptedInput::Gather(InputFrame& frame) {
  inner_.Gather(frame);
  const double now = Elapsed();
  if (!failed_) Advance(now, frame);
  held_.Report(frame);
}

double ScriptedInput::Elapsed() {
  ++frames_;
  if (!inner_.Realtime()) return static_cast<double>(frames_) / 60.0;
  if (frames_ == 1) start_ = inner_.Now();
  return inner_.Now() - start_;
}

bool ScriptedInput::MoveDrag(double now, InputFrame& frame) {
  const ScriptCommand& c = script_.commands[drag_->command];
  double t = c.duration > 0 ? (now - drag_->started) / c.duration : 1;
  if (t >= 1 - kSlack) t = 1;
  const Vec2 at = c.from + (c.to - c.from) * static_cast<float>(t);
  frame.pointer.push_back({PointerEvent::Kind::Move, at});
  if (t < 1) return false;
  frame.pointer.push_back({PointerEvent::Kind::Up, c.to});
  drag_.reset();
  return true;
}

void ScriptedInput::Advance(double now, InputFrame& frame) {
  if (drag_ && !MoveDrag(now, frame)) return;
  while (next_ < script_.commands.size() && script_.commands[next_].seconds <= now + kSlack) {
    const std::size_t index = next_++;
    const ScriptCommand& c = script_.commands[index];
    if (c.verb == ScriptCommand::Verb::Drag) {
      frame.pointer.push_back({PointerEvent::Kind::Down, c.from});
      drag_ = Drag{index, now};
      // The press frame carries no move, so the first move is a frame's travel from the start.
      if (c.duration > 0) return;
      MoveDrag(now, frame);
      continue;
    }
    Run(c, frame);
    if (failed_) return;
  }
}

void ScriptedInput::Run(const ScriptCommand& c, InputFrame& frame) {
  switch (c.verb) {
    case ScriptCommand::Verb::Tap:
      Tap(c.from, frame);
      break;
    case ScriptCommand::Verb::TapName:
      if (const auto at = Locate(c)) Tap(*at, frame);
      break;
    case ScriptCommand::Verb::Key:
      frame.keys.AddNamed(c.name);
      break;
    case ScriptCommand::Verb::KeyDown:
      held_.KeyDown(c.name, frame);
      break;
    case ScriptCommand::Verb::KeyUp:
      held_.KeyUp(c.name);
      break;
    case ScriptCommand::Verb::PadAdd:
      if (std::string error; !pad_ || !pad_->PlugIn(error))
        Fail(c, "pad add: " + (pad_ ? error : std::string("no game controllers here")));
      break;
    case ScriptCommand::Verb::PadRemove:
      if (pad_) pad_->Unplug();
      break;
    case ScriptCommand::Verb::PadButton:
      if (pad_) pad_->Press(c.button, c.down);
      break;
    case ScriptCommand::Verb::PadAxis:
      if (pad_) pad_->Tilt(c.axis, c.value);
      break;
    case ScriptCommand::Verb::Focus:
      (c.focusOn ? frame.focusGained : frame.focusLost) = true;
      break;
    case ScriptCommand::Verb::Drag:
      break;  // handled by Advance, which keeps it running across frames
  }
}

void ScriptedInput::Tap(Vec2 at, InputFrame& frame) {
  frame.pointer.push_back({PointerEvent::Kind::Down, at});
  frame.pointer.push_back({PointerEvent::Kind::Up, at});
}

std::optional<Vec2> ScriptedInput::Locate(const ScriptCommand& c) {
  const ObjectRef object = world_.Find(c.name);
  if (!object) {
    Fail(c, "no active object named " + Quoted(c.name));
    return std::nullopt;
  }
  if (const auto* button = object->Get<Button>())
    return Place(button->rect, world_.Area()).Centre();
  const auto* collider = object->Get<Collider>();
  if (!collider) {
    Fail(c, Quoted(c.name) + " has neither a button nor a collider");
    return std::nullopt;
  }
  const Ref<Camera> camera = world_.MainCamera();
  if (!camera) {
    Fail(c, "no camera to find " + Quoted(c.name) + " on the screen");
    return std::nullopt;
  }
  const Vec3 pos = object->transform.TransformPoint({collider->offset.x, collider->offset.y, 0});
  return camera->WorldToScreen(pos);
}

void ScriptedInput::Fail(const ScriptCommand& c, const std::string& what) {
  failed_ = true;
  error_ = "script line " + std::to_string(c.line) + ": " + what;
}

}  // namespace sw

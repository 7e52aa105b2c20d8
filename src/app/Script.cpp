#include "app/Script.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "platform/Chars.h"
#include "platform/Escape.h"
#include "platform/Files.h"
#include "platform/Physics.h"
#include "platform/Ui.h"
#include "platform/World.h"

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

std::optional<double> Number(std::string_view s) {
  double value = 0;
  const auto [end, ec] = FromChars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return {};
  return value;
}

// Parses every word as a number, naming the first that is not one.
bool Numbers(const std::vector<std::string_view>& words, std::vector<double>& out,
             std::string& what) {
  for (std::string_view w : words) {
    const auto n = Number(w);
    if (!n) {
      what = "bad number " + Quoted(w);
      return false;
    }
    out.push_back(*n);
  }
  return true;
}

// One non-blank, non-comment line; false with `what` set when it is wrong.
bool ParseLine(std::string_view text, ScriptCommand& c, std::string& what) {
  std::string_view rest = text;
  const std::string_view time = Word(rest);
  const auto seconds = Number(time);
  if (!seconds) {
    what = "bad time " + Quoted(time);
    return false;
  }
  if (*seconds < 0) {
    what = "negative time " + EscapeText(time);
    return false;
  }
  c.seconds = *seconds;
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
    if (!Number(args[0])) {
      c.verb = ScriptCommand::Verb::TapName;
      c.name = std::string(rest);
      return true;
    }
    if (args.size() != 2) {
      what = "tap needs X Y or an object name";
      return false;
    }
    if (!Numbers(args, n, what)) return false;
    c.verb = ScriptCommand::Verb::Tap;
    c.from = {static_cast<float>(n[0]), static_cast<float>(n[1])};
    return true;
  }
  if (verb == "drag") {
    if (args.size() != 5) {
      what = "drag needs X1 Y1 X2 Y2 DURATION";
      return false;
    }
    if (!Numbers(args, n, what)) return false;
    if (n[4] < 0) {
      what = "negative drag duration " + EscapeText(args[4]);
      return false;
    }
    c.verb = ScriptCommand::Verb::Drag;
    c.from = {static_cast<float>(n[0]), static_cast<float>(n[1])};
    c.to = {static_cast<float>(n[2]), static_cast<float>(n[3])};
    c.duration = n[4];
    return true;
  }
  if (verb == "key") {
    if (args.empty()) {
      what = "key needs a key name";
      return false;
    }
    c.verb = ScriptCommand::Verb::Key;
    c.name = std::string(rest);  // SDL key names may have spaces ("Left Shift")
    return true;
  }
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
    if (!ParseLine(trimmed, c, what)) {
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
      frame.keys.push_back(c.name);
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
    return Place(button->rect, world_.ScreenSize()).Centre();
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

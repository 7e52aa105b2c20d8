#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sw {

// The engine log. Warnings and errors go to stderr; diagnostics only when verbose. Captured lines
// (all of them) are kept in memory instead, for tests to assert on.
class Log {
 public:
  // Something the player or a packager should know: always shown.
  void Write(std::string_view line);
  // What the game is doing, for a developer: shown with --verbose.
  void Debug(std::string_view line);
  void SetVerbose(bool on) { verbose_ = on; }

  // Captured lines are kept in memory and no longer printed.
  void Capture(bool on) { capturing_ = on; }
  const std::vector<std::string>& Lines() const { return lines_; }
  bool Contains(std::string_view fragment) const;
  void Clear() { lines_.clear(); }

  // Silences printing without capturing (benchmarks, noisy fixtures).
  void Mute(bool on) { muted_ = on; }

 private:
  std::vector<std::string> lines_;
  bool capturing_ = false;
  bool muted_ = false;
  bool verbose_ = false;
};

}  // namespace sw

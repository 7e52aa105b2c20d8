#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sw {

// The engine log. Lines go to stderr unless captured; tests capture them to assert on the
// diagnostics the game writes.
class Log {
 public:
  void Write(std::string_view line);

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
};

}  // namespace sw

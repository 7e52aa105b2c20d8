/*
 * Sends lines to memory while capturing, even when muted, and otherwise to stderr.
 */
#include "platform/Log.h"

#include <cstdio>

namespace sw {

void Log::Write(std::string_view line) {
  if (capturing_) {
    lines_.emplace_back(line);
    return;
  }
  if (!muted_) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

void Log::Debug(std::string_view line) {
  // Capturing takes debug lines even without verbose; a muted log still drops verbose ones in
  // Write.
  if (capturing_ || verbose_) Write(line);
}

bool Log::Contains(std::string_view fragment) const {
  for (const std::string& line : lines_)
    if (line.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace sw

#include "boards/Log.h"

#include <unistd.h>

#include <mutex>
#include <string>

namespace sw::boards {

void Log(std::string_view line) {
  static std::mutex mutex;
  std::string text = "starwake-boards: ";
  text.append(line);
  text.push_back('\n');
  const std::lock_guard lock(mutex);
  std::size_t at = 0;
  while (at < text.size()) {
    const ssize_t n = ::write(STDERR_FILENO, text.data() + at, text.size() - at);
    if (n <= 0) break;
    at += static_cast<std::size_t>(n);
  }
}

}  // namespace sw::boards

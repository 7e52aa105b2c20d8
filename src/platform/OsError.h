#pragma once

#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

namespace sw {

// "<what> '<path>': <system message>", for log lines about files.
inline std::string OsError(std::string_view what, const std::filesystem::path& path, int error) {
  std::string text(what);
  text += " '";
  text += path.string();
  text += "': ";
  text += std::strerror(error);
  return text;
}

}  // namespace sw

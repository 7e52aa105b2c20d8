#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sw {

// The whole of a regular file no larger than `maxBytes`. Anything else (a folder, a device, a
// FIFO) is refused without waiting on it. On failure, nothing, with `error` set to the reason
// alone, for the caller to put after the path.
// `missing`, when given, tells a file that is not there from one that cannot be read.
std::optional<std::string> ReadSmallFile(const std::filesystem::path& file, std::size_t maxBytes,
                                         std::string& error, bool* missing = nullptr);

// The first `maxBytes` of a regular file (all of a shorter one), refused as ReadSmallFile refuses.
std::optional<std::string> ReadFileHead(const std::filesystem::path& file, std::size_t maxBytes,
                                        std::string& error);

// Makes `bytes` the whole content of `file`; false, with the reason in `error`, if any step
// fails. A regular file (or a new one) is replaced only once the new content is complete on
// disk, so a failed write leaves the old one; anything else (a device, a pipe, a link) is
// written in place.
bool WriteWholeFile(const std::filesystem::path& file, std::string_view bytes, std::string& error);

}  // namespace sw

// settings.ini's text and its file: the lines parsed and serialised, the folder lock, the
// damaged copies.
#include "platform/SettingsFile.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <utility>

#include "platform/Escape.h"
#include "platform/Files.h"
#include "platform/OsError.h"

namespace sw::ini {
namespace {

namespace fs = std::filesystem;

static_assert(sizeof(int) == sizeof(std::int32_t), "settings values are stored as int32");

// Far above any real settings file; stops a stray huge file from being read into memory.
constexpr std::size_t kMaxFileBytes = 1 << 20;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Long enough for a copy that is mid-save to finish, short enough not to be felt as a freeze.
constexpr auto kLockWait = std::chrono::milliseconds(100);
constexpr int kMaxDamagedCopies = 100;
constexpr std::size_t kMaxDroppedListed = 4;

// Printable ASCII only: a byte order mark or a terminal control byte cannot hide in a key.
bool IsKeyChar(unsigned char c) {
  return c > ' ' && c < 0x7f && c != '=';
}

std::string ListDropped(const std::vector<std::string>& dropped) {
  std::string list;
  for (std::size_t i = 0; i < dropped.size() && i < kMaxDroppedListed; ++i) {
    if (i > 0) list += ", ";
    list += dropped[i];
  }
  if (dropped.size() > kMaxDroppedListed)
    list += " and " + std::to_string(dropped.size() - kMaxDroppedListed) + " more";
  return list;
}

// Where the damaged text can be kept without overwriting an earlier copy: settings.ini.bad,
// then settings.ini.bad.2 and on.
std::string KeepDamaged(const fs::path& file, std::string_view text, std::string& error) {
  for (int n = 1; n <= kMaxDamagedCopies; ++n) {
    const fs::path copy = Sibling(file, n == 1 ? std::string(".bad") : ".bad." + std::to_string(n));
    int created = 0;
    const UniqueFd fd = CreateFresh(copy, 0600, created);
    if (created == EEXIST) continue;
    if (created != 0) {
      error = OsError("create", copy, created);
      return {};
    }
    if (const int e = WriteAll(fd.Get(), text)) {
      error = OsError("write", copy, e);
      return {};
    }
    return copy.filename().string();
  }
  error = std::to_string(kMaxDamagedCopies) + " damaged copies are already kept";
  return {};
}

}  // namespace

fs::path Sibling(const fs::path& file, std::string_view suffix) {
  fs::path sibling = file;
  sibling += suffix;
  return sibling;
}

FolderLock LockFolder(const fs::path& lockPath, bool create) {
  FileLock lock = LockFile(lockPath, create, kLockWait);
  FolderLock result{std::move(lock.fd), {}};
  if (lock.busy)
    result.error = "another copy of the game holds '" + lockPath.string() + "'";
  else if (lock.error != 0)
    result.error = OsError(lock.step, lockPath, lock.error);
  return result;
}

bool IsValidKey(std::string_view key) {
  if (key.empty()) return false;
  for (char c : key)
    if (!IsKeyChar(static_cast<unsigned char>(c))) return false;
  return true;
}

ParseResult Parse(std::string_view text, const SettingLimits& limits) {
  ParseResult result;
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  int lineNumber = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;

    // The offending text stays out of the message, since it may be binary; a valid key (cut
    // short) and a number are safe to show.
    auto drop = [&](const std::string& why) {
      result.dropped.push_back("line " + std::to_string(lineNumber) + " (" + why + ")");
    };
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      drop("no '='");
      continue;
    }
    const std::string_view key = line.substr(0, equals);
    const std::string_view value = line.substr(equals + 1);
    if (key.empty()) {
      drop("empty key");
      continue;
    }
    if (!IsValidKey(key)) {
      drop("key contains spaces, control characters or bytes outside ASCII");
      continue;
    }
    std::int32_t number = 0;
    const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (ec == std::errc::result_out_of_range) {
      drop(EscapeText(key) + " out of range");
      continue;
    }
    if (ec != std::errc{} || ptr != value.data() + value.size()) {
      drop(EscapeText(key) + " is not a whole number");
      continue;
    }
    if (const auto limit = limits.find(key);
        limit != limits.end() && (number < limit->second.min || number > limit->second.max)) {
      drop(EscapeText(key) + "=" + std::to_string(number) + " is outside " +
           std::to_string(limit->second.min) + " to " + std::to_string(limit->second.max));
      continue;
    }
    result.values.insert_or_assign(std::string(key), number);
  }
  return result;
}

ReadResult ReadWholeFile(const fs::path& file) {
  ReadResult result;
  std::optional<std::string> text =
      ReadSmallFile(file, kMaxFileBytes, result.error, &result.missing);
  if (text) result.text = std::move(*text);
  if (result.missing) result.error.clear();
  return result;
}

std::string Serialize(const SettingValues& values) {
  std::string text;
  for (const auto& [key, value] : values) {
    char digits[16];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    (void)ec;  // cannot fail: an int32 needs at most 11 characters
    text += key;
    text += '=';
    text.append(digits, end);
    text += '\n';
  }
  return text;
}

ReplaceResult WriteAtomically(const fs::path& name, std::string_view text) {
  return ReplaceDurably(FollowLinks(name), text,
                        {.tempSuffix = ".tmp", .mode = 0600, .reclaimTemp = true});
}

std::string Why(const ReplaceResult& write) {
  return OsError(write.step, write.path, write.error);
}

std::string DescribeDamage(const fs::path& file, std::string_view text,
                           const std::vector<std::string>& dropped, bool keepCopy,
                           bool& kept) {
  std::string line = "settings: '" + file.string() + "' had damaged lines, dropped: " +
                     ListDropped(dropped) + "; the other keys are kept";
  kept = false;
  if (!keepCopy) return line + "; the folder is not written";
  std::string error;
  const std::string copy = KeepDamaged(file, text, error);
  if (copy.empty()) return line + "; no copy of the damaged file could be kept (" + error + ")";
  kept = true;
  return line + "; the damaged file is kept as " + copy;
}

}  // namespace sw::ini

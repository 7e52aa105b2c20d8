#pragma once

// settings.ini on disk: its sorted Key=Value lines read and written, the lock that every copy of
// the game takes on its folder, and the copies kept of a damaged file. Settings' own, apart from
// how the values merge.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DurableFile.h"
#include "platform/SettingsTypes.h"

namespace sw::ini {

std::filesystem::path Sibling(const std::filesystem::path& file, std::string_view suffix);

struct FolderLock {
  UniqueFd fd{-1};
  std::string error;  // why there is no lock
};

// Waits a bounded time for no other copy of the game to be writing this folder.
FolderLock LockFolder(const std::filesystem::path& lockPath, bool create);

// Non-empty, printable ASCII but '=': anything else could not be read back.
bool IsValidKey(std::string_view key);

struct ParseResult {
  SettingValues values;
  std::vector<std::string> dropped;  // "line N (why)", one per line that was not kept
};

// Line by line: a damaged line costs that line only, and a value outside its key's limits is
// dropped as damaged.
ParseResult Parse(std::string_view text, const SettingLimits& limits);

struct ReadResult {
  bool missing = false;
  std::string text;
  std::string error;  // the file is there but cannot be read
};

ReadResult ReadWholeFile(const std::filesystem::path& file);

std::string Serialize(const SettingValues& values);

// Called under the folder lock, so a file left at the temp name is no one's work in progress.
// A settings file that is a link (a dotfiles set-up) is replaced where it points.
ReplaceResult WriteAtomically(const std::filesystem::path& name, std::string_view text);
// Why a replacement failed, in one line.
std::string Why(const ReplaceResult& write);

// The log line for a file with dropped lines; keeps a copy of the damaged text when allowed.
std::string DescribeDamage(const std::filesystem::path& file, std::string_view text,
                           const std::vector<std::string>& dropped, bool keepCopy, bool& kept);

}  // namespace sw::ini

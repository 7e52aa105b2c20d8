/*
 * Turns the settings file and replays into one block of bytes and takes such a block back.
 * ExportFrom reads the disk and hands the files to Pack. ImportInto runs the reverse through
 * Unpack, then merges the settings before it looks at the replays. Both refusals, for a broken
 * frame and for a file without settings, come before the first change to the settings or the disk.
 * ImportMessage sums up the result for the player.
 */
#include "progress/Transfer.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "flow/Rules.h"
#include "flow/Vocabulary.h"
#include "platform/DurableFile.h"
#include "platform/Escape.h"
#include "platform/Files.h"
#include "platform/Settings.h"

namespace sw::progress {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSettingsName = "settings.ini";
constexpr std::string_view kReplaysFolder = "replays/";
constexpr std::string_view kEnd = "END";
// Far above a real settings file or replay; a stray huge file is not read into memory.
constexpr std::size_t kMaxFileBytes = 1 << 20;
// Limits the entries Unpack keeps; names it passes over do not add to it.
constexpr std::size_t kMaxFiles = 512;

// A replay's own name: no folder, nothing hidden, nothing a file system could read otherwise.
bool PlainName(std::string_view name) {
  // The leading dot rules out "." and ".." as well as hidden files. A slash fails the character
  // test below, so a name cannot lead out of the replays folder.
  if (name.empty() || name.size() > 64 || name.front() == '.') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '.' || c == '-' || c == '_';
  });
}

// ImportInto relies on this: any unpacked name other than settings.ini starts with the replays
// folder, so it can cut that prefix off and join the name to the data folder.
bool Carried(std::string_view name) {
  return name == kSettingsName ||
         (name.starts_with(kReplaysFolder) && PlainName(name.substr(kReplaysFolder.size())));
}

// Ship 1 is everyone's; the others are bought, their flags set.
bool Bought(const Settings& settings, int ship) {
  // Ship 2 has flag 0 and the last ship has flag kShips - 2, so the flags must number one less
  // than the ships for the index below to stay in range.
  static_assert(vocab::key::UnlockPlayers.size() == rules::kShips - 1);
  if (ship == 1) return true;
  return ship >= 2 && ship <= rules::kShips &&
         settings.GetInt(vocab::key::UnlockPlayers[static_cast<std::size_t>(ship - 2)], 0) == 1;
}

// The next line of `text` without its newline, which must be there.
std::optional<std::string_view> Line(std::string_view& text) {
  // Without a newline `text` is left as it was, and a last line that lacks one counts as cut off.
  const std::size_t end = text.find('\n');
  if (end == std::string_view::npos) return std::nullopt;
  std::string_view line = text.substr(0, end);
  text.remove_prefix(end + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

// The size stands ahead of the bytes, so a file may itself hold newlines or a line reading END. A
// settings.ini of "A=1" and a newline is written as "settings.ini 4", those four bytes, then one
// more newline.
std::string Pack(const std::vector<CarriedFile>& files) {
  std::string out(kTransferHeader);
  out += '\n';
  for (const CarriedFile& f : files) {
    out += f.name;
    out += ' ';
    out += std::to_string(f.bytes.size());
    out += '\n';
    out += f.bytes;
    out += '\n';
  }
  out += kEnd;
  out += '\n';
  return out;
}

std::optional<std::vector<CarriedFile>> Unpack(std::string_view bytes, std::string& error) {
  std::string_view text = bytes;
  const std::optional<std::string_view> header = Line(text);
  if (!header || *header != kTransferHeader) {
    error = "it does not begin with \"" + std::string(kTransferHeader) + "\"";
    return std::nullopt;
  }
  std::vector<CarriedFile> files;
  for (int entry = 1;; ++entry) {
    const std::optional<std::string_view> line = Line(text);
    if (!line) {
      error = "it ends before its END line (cut short?)";
      return std::nullopt;
    }
    // Tested before the line is split, since END has no size. Bytes after it are not looked at.
    if (*line == kEnd) break;
    // The last space splits the line, so "replays/best-3.swr 5120" gives the name and 5120. A name
    // with spaces in it still parses, and Carried then turns it away.
    const std::size_t space = line->rfind(' ');
    std::size_t size = 0;
    const char* sizeEnd = line->data() + line->size();
    const auto read = space == std::string_view::npos
                          ? std::from_chars_result{sizeEnd, std::errc::invalid_argument}
                          : std::from_chars(line->data() + space + 1, sizeEnd, size);
    // The number must fill the rest of the line: "12x" stops early, and a sign or a number too
    // large for size_t sets an error.
    if (space == std::string_view::npos || space == 0 || read.ec != std::errc() ||
        read.ptr != sizeEnd || space + 1 == line->size()) {
      error = "entry " + std::to_string(entry) + " has no name and size";
      return std::nullopt;
    }
    // Must come before the next test, where size + 1 could wrap for a huge size.
    if (size > kMaxFileBytes || files.size() >= kMaxFiles) {
      error = "entry " + std::to_string(entry) + " is larger than any progress";
      return std::nullopt;
    }
    // One byte more than the size is needed, for the closing newline. The length test comes first
    // so that text[size] exists.
    if (text.size() < size + 1 || text[size] != '\n') {
      error = "entry " + std::to_string(entry) + " is shorter than its size says";
      return std::nullopt;
    }
    const std::string_view name = line->substr(0, space);
    // An entry with another name is dropped, but its bytes are still stepped over so that the next
    // entry line is found.
    if (Carried(name)) files.push_back({std::string(name), std::string(text.substr(0, size))});
    text.remove_prefix(size + 1);
  }
  return files;
}

std::optional<std::string> ExportFrom(const fs::path& dataDir, std::string& error) {
  std::vector<CarriedFile> files;
  bool missing = false;
  std::string why;
  // `missing` tells a player without a settings file, who exports an empty one, from a file that
  // exists but cannot be read, which ends the export.
  std::optional<std::string> settings =
      ReadSmallFile(dataDir / kSettingsName, kMaxFileBytes, why, &missing);
  if (!settings && !missing) {
    error = "'" + EscapeText((dataDir / kSettingsName).string(), kQuotedPathChars) +
            "' cannot be read: " + why;
    return std::nullopt;
  }
  files.push_back({std::string(kSettingsName), settings.value_or("")});

  // Replays that cannot be read are left out: the progress itself is what matters.
  std::error_code ec;
  std::vector<std::string> replays;
  for (fs::directory_iterator it(dataDir / kReplaysFolder, ec), end; !ec && it != end;
       it.increment(ec))
    if (const std::string name = it->path().filename().string();
        PlainName(name) && it->is_regular_file(ec))
      replays.push_back(name);
  // Directory order is unspecified; sorting gives the same folder the same packed bytes.
  std::sort(replays.begin(), replays.end());
  for (const std::string& name : replays)
    if (std::optional<std::string> bytes =
            ReadSmallFile(dataDir / kReplaysFolder / name, kMaxFileBytes, why))
      files.push_back({std::string(kReplaysFolder) + name, std::move(*bytes)});
  return Pack(files);
}

ImportResult ImportInto(std::string_view bytes, Settings& settings,
                        const std::optional<fs::path>& dataDir, const ReplayCheck& keeps) {
  ImportResult result;
  std::vector<CarriedFile> files;
  // Only the beginning is compared here, so a header with something added to it goes to Unpack and
  // is refused there, not read as plain settings.
  if (bytes.starts_with(kTransferHeader)) {
    std::string error;
    std::optional<std::vector<CarriedFile>> unpacked = Unpack(bytes, error);
    if (!unpacked) {
      result.refused = true;
      result.detail = "the progress file is damaged: " + error;
      return result;
    }
    files = std::move(*unpacked);
  } else {
    files.push_back({std::string(kSettingsName), std::string(bytes)});  // a settings.ini alone
  }

  // With two settings entries the first is used, and the loop over the replays skips both.
  const auto settingsFile =
      std::find_if(files.begin(), files.end(), [](const CarriedFile& f) { return f.name == kSettingsName; });
  Settings::Checked checked;
  if (settingsFile != files.end()) checked = settings.Check(settingsFile->bytes);
  result.linesDropped = static_cast<int>(checked.dropped.size());
  if (checked.values.empty()) {
    // Nothing in it is progress: a damaged file, or some other file picked by mistake. Replays
    // alone are no progress either.
    result.refused = true;
    result.detail = checked.dropped.empty() ? "the file holds no settings"
                                            : "no line of the file is a setting (" +
                                                  checked.dropped.front() + ", ...)";
    return result;
  }
  // What was not taken, for the log: the first few say why.
  int left = 0;
  // Counts everything left out but writes only the first eight. Bad lines may take four of those,
  // which leaves room for the ship and some replays.
  auto leave = [&](const std::string& what) {
    if (++left <= 8) result.detail += (left == 1 ? "dropped: " : ", ") + what;
  };
  for (std::size_t i = 0; i < checked.dropped.size() && i < 4; ++i) leave(checked.dropped[i]);

  // The ship chosen there is flown here only once it is bought here, the file's purchases in.
  std::optional<int> ship;
  if (const auto player = checked.values.find(vocab::key::Player); player != checked.values.end()) {
    ship = player->second;
    checked.values.erase(player);
  }
  // Must run before Bought: a file that both buys ship 3 and flies it brings the flag in here, and
  // only then does the test pass.
  result.keysChanged = static_cast<int>(settings.Import(checked.values).size());
  if (ship && Bought(settings, *ship))
    result.keysChanged +=
        static_cast<int>(settings.Import({{std::string(vocab::key::Player), *ship}}).size());
  else if (ship)
    leave("Player=" + std::to_string(*ship) + " (a ship not bought)");

  if (!dataDir) return result;
  for (const CarriedFile& f : files) {
    if (f.name == kSettingsName) continue;
    const fs::path target = *dataDir / f.name;
    std::error_code ec;
    // symlink_status does not follow links, so a link that leads nowhere also counts as present
    // and is not replaced.
    if (fs::exists(fs::symlink_status(target, ec))) continue;  // the one here stays
    // Only a run the game would have kept itself: the folder stays within its two a level.
    std::string why = "no replays are taken here";
    // An empty `keeps` must be caught first, as calling it would throw; `why` then still holds its
    // opening text.
    if (!keeps || !keeps(f.name.substr(kReplaysFolder.size()), f.bytes, why)) {
      leave(f.name + " (" + why + ")");
      continue;
    }
    // The outcome is not checked, since the folder may well exist already. A replay that cannot be
    // written is not counted as added.
    fs::create_directory(*dataDir / kReplaysFolder, ec);
    if (const ReplaceResult written = ReplaceDurably(target, f.bytes, {}); written.replaced)
      ++result.replaysAdded;
  }
  if (result.replaysAdded > 0) StoreLastingCopy();
  return result;
}

std::string ImportMessage(const ImportResult& result) {
  if (result.refused) return "DAMAGED: NOT IMPORTED";
  // Comes before the bad lines, so a file that changed nothing gets this message even if some of
  // its lines were dropped.
  if (result.keysChanged == 0 && result.replaysAdded == 0) return "NOTHING NEW TO IMPORT";
  if (result.linesDropped == 0) return "PROGRESS IMPORTED";
  return "IMPORTED, " + std::to_string(result.linesDropped) +
         (result.linesDropped == 1 ? " BAD LINE" : " BAD LINES");
}

}  // namespace sw::progress

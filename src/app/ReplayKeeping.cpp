/*
 * Writes a run to its level's files in the replays folder and decides whether a file from
 * elsewhere may join them. Both jobs take their file names from the same two functions, so a name
 * Keepable accepts is one Keep could have written. Keep needs a header and trailer that belong to
 * the bytes, as it does not decode them.
 */
#include "app/ReplayKeeping.h"

#include <chrono>
#include <optional>
#include <system_error>

#include "flow/Rules.h"
#include "platform/DurableFile.h"
#include "platform/GameObject.h"
#include "platform/OsError.h"
#include "replay/Reader.h"

namespace sw::replay {
namespace {

namespace fs = std::filesystem;

constexpr auto kKeepPatience = std::chrono::milliseconds(200);

}  // namespace

fs::path LastFile(const fs::path& dataDir, int level) {
  return dataDir / "replays" / ("last-" + std::to_string(level) + ".swr");
}

fs::path BestFile(const fs::path& dataDir, int level) {
  return dataDir / "replays" / ("best-" + std::to_string(level) + ".swr");
}

std::string Keep(const fs::path& dataDir, std::string_view bytes, const Header& header,
                 const Trailer& trailer) {
  const fs::path folder = dataDir / "replays";
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return "cannot make '" + folder.string() + "': " + ec.message();
  // Two copies of the game on one folder: the best is read and replaced by one at a time.
  const FileLock lock = LockFile(folder / "replays.lock", true, kKeepPatience);
  if (!lock.fd.Valid())
    return lock.busy ? "another copy of the game held '" + folder.string() + "' too long"
                     : OsError(lock.step, folder / "replays.lock", lock.error);
  const ReplaceOptions replace{.reclaimTemp = true};
  auto put = [&](const fs::path& file) -> std::string {
    const ReplaceResult r = ReplaceDurably(FollowLinks(file), bytes, replace);
    return r.replaced ? std::string() : OsError(r.step, r.path, r.error);
  };
  // The last run is kept whatever its outcome; the best is tried only after that write worked.
  std::string problem = put(LastFile(dataDir, header.level));
  if (problem.empty() && trailer.outcome == Outcome::Won) {
    const fs::path best = BestFile(dataDir, header.level);
    std::string error;
    const std::optional<Reader> old = Load(best, error, header.game);
    // A tie keeps the old file: with a won 900 kept, a new 900 does not replace it and 901 does.
    const bool beaten = !old || old->GetTrailer().outcome != Outcome::Won ||
                        old->GetTrailer().score < trailer.score;
    if (beaten) problem = put(best);
  }
  StoreLastingCopy();
  return problem;
}

bool Keepable(std::string_view name, std::string_view bytes, std::string_view gameVersion,
              std::string& why) {
  int level = 0;
  bool best = false;
  // Names are compared whole with the generated ones, so best-2.swr gives level 2 while
  // best-02.swr matches none and leaves level at 0.
  for (int l = 1; l <= rules::kLevels; ++l) {
    best = name == BestFile({}, l).filename().string();
    if (best || name == LastFile({}, l).filename().string()) {
      level = l;
      break;
    }
  }
  if (level == 0) {
    why = "not a name the game keeps a run under";
    return false;
  }
  const std::optional<Reader> run = Reader::Open(std::string(bytes), why, gameVersion);
  if (!run) return false;
  // Keep compares scores with the kept best without looking at its level, so another level's run
  // must not get in under this name.
  if (run->GetHeader().level != level) {
    why = "a run of level " + std::to_string(run->GetHeader().level);
    return false;
  }
  if (best && run->GetTrailer().outcome != Outcome::Won) {
    why = "a best run that was not won";
    return false;
  }
  return true;
}

}  // namespace sw::replay

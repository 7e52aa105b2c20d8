#pragma once

// What a run says of itself at its end, as --report json prints it.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/Math.h"

namespace sw {

class World;

// The summary a headless or scripted run prints with --report json.
struct RunReport {
  int level = 0;
  int sector = 0;  // the sector (act) of the level played, 1 to 3; 0 when none was
  std::string outcome = "none";  // won, lost, running or none
  int score = 0;
  std::uint64_t frames = 0;
  double gameSeconds = 0;
  double wallSeconds = 0;
  int gems = 0;
  int lock = 0;
  std::size_t peakObjects = 0;
  std::size_t enemies = 0;  // met in the run: gone or still there
  int shipLife = 0;         // the ship's life at the end, 0 once lost
  bool saved = true;        // every change of the stored progress is on disk
  // After a won level its stars and the best score stored for it; 0 otherwise.
  int stars = 0;
  int best = 0;
  int destroyed = 0;  // enemies of the last level played destroyed, so far
  int lifeLost = 0;   // damage the ship took in it, in life points
  // Where the ship is at the end, in world units, when there is one.
  std::optional<Vec2> ship;
  // The assists the last level played used; in the report only when it used them.
  bool slower = false;
  bool continued = false;
  // The last level's boss as its life bar names it; empty on a level without one.
  std::string boss;
  // With a boards server set: whether the server took the ranked run, and its rank once known.
  std::optional<bool> submitted;
  std::optional<int> rank;
};

// The report of a run as the world stands at its end; `levelPlayed` when a level was played in the
// run, so that its level, score and counts are reported.
RunReport MakeReport(World& world, bool levelPlayed, double wallSeconds);
std::string ToJson(const RunReport& report);

// What --verify prints with --report json: the verdict and what the game itself played, never
// what the file claims (a boards server ranks by it).
struct VerifyReport {
  std::string result;  // verified, differs, stopped, unreadable or foreign
  std::string reason;  // one line; empty when verified
  int level = 0;
  int ship = 0;
  std::uint64_t seed = 0;
  std::string digest;
  std::uint64_t frames = 0;             // of the level, as played
  std::string outcome = "unfinished";  // won, lost or unfinished
  int score = 0;
  int lifeLost = 0;
  bool slower = false;
  bool continued = false;
};
std::string ToJson(const VerifyReport& report);

}  // namespace sw

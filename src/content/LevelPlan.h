#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/Formations.h"
#include "content/Tuning.h"
#include "flow/Rules.h"

namespace sw::content {

// The single enemies a stream sends: from the side spawn points wanderers, seekers and path
// enemies, from the top swingers and divers.
enum class StreamKind { None, Wanderer, Seeker, Pathfinder, Swinger, Diver };

struct WavePlan {
  Shape formation = Shape::Line;
  StreamKind fromLeft = StreamKind::None;   // enters at the left edge
  StreamKind fromRight = StreamKind::None;  // enters at the right edge
  StreamKind fromTop = StreamKind::None;
  Tuning tuning;  // for everything the wave sends
  const BossDesign* boss = nullptr;  // in place of the formation's own boss
};

struct LevelDesign {
  std::vector<WavePlan> waves;
  int bonusChance = 0;     // per wave, 0 to 100
  float timedBonus = 0;    // seconds between timed bonus drops; 0 for none
  std::string music;       // the level's theme; empty for its decade's
};

// The boss that leads one of the level's waves, or nothing.
const BossDesign* LevelBoss(const LevelDesign& design);

// One level's JSON text; on any fault, nothing and `error` saying where, after `name`.
std::optional<LevelDesign> ParseLevel(std::string_view text, const std::string& name,
                                    std::string& error);

struct LevelPlan {
  std::array<std::optional<LevelDesign>, rules::kLevels + 1> levels;  // by number; 0 unused
  // Each level file's bytes hashed (platform/Hash.h), 0 where none was read: a run names the data
  // it was played with.
  std::array<std::uint64_t, rules::kLevels + 1> fileHashes{};
  std::vector<std::string> errors;  // one line per file that could not be used
};

// "level01.json" to "level30.json" in `dir`.
LevelPlan LoadLevelPlan(const std::filesystem::path& dir);
std::string LevelFileName(int level);

// The plan shipped in the asset folder's "levels", read once.
const LevelPlan& ShippedLevelPlan();

}  // namespace sw::content

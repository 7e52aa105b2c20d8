#pragma once

// What the manager knows of each level played, and the keeper it hands each level to: the room
// that keeps a player's progress (best scores, stars, records) stands above the manager, which
// knows it only through this. The scene that builds the manager sets its keeper.

#include <cstdint>
#include <string>

namespace sw {

class Settings;

// One level as it was played, from its first wave to its result panel (or to leaving it).
struct LevelCounts {
  int came = 0;         // enemies that entered the level, bosses included
  int destroyed = 0;    // of them, shot down or rammed; the rest got away or were still there
  int bosses = 0;       // bosses destroyed
  float lifeLost = 0;   // damage taken, in life points (a full bar is 300), heals not deducted
  double seconds = 0;   // game time: a pause does not count
  int wave = 0;         // the wave reached, from 1
  int waves = 0;        // waves in the level
};

// The assists a level was played with: its win panel names them, and a continued level earns
// no stars.
struct LevelAssists {
  bool slower = false;     // it ran at the slow game's pace at some time
  bool continued = false;  // the ship was brought back once where it was lost
  bool Any() const { return slower || continued; }
};

// What the last level played came to: what its result panel and the run's report show.
struct LevelResult {
  LevelCounts counts;
  LevelAssists assists;
  bool won = false;
  int stars = 0;         // earned by this win
  bool newBest = false;  // the score beat the stored best
  int best = 0;          // the best score stored for the level after this win
};

// "WAVE 4 OF 9": how far a level got, for its lose panel. Empty when its waves are not known.
inline std::string WaveLine(const LevelCounts& c) {
  if (c.waves <= 0) return {};
  const int wave = c.wave < 1 ? 1 : c.wave > c.waves ? c.waves : c.wave;
  return "WAVE " + std::to_string(wave) + " OF " + std::to_string(c.waves);
}

// "SLOWER GAME · CONTINUED": the assists a level used, for its win panel. Empty for none.
inline std::string AssistLine(const LevelAssists& a) {
  std::string line = a.slower ? "SLOWER GAME" : "";
  if (a.continued) line += line.empty() ? "CONTINUED" : " \u00b7 CONTINUED";
  return line;
}

class LevelKeeper {
 public:
  virtual ~LevelKeeper() = default;
  // A level begins (of `waves`), or reaches a later wave.
  virtual void Begin(int waves) = 0;
  virtual void ReachWave(int wave) = 0;
  virtual bool Open() const = 0;
  // What the open level has counted so far.
  virtual const LevelCounts& Counts() const = 0;
  // The scene the open level is played in: leaving it leaves the level.
  virtual const std::string& Scene() const = 0;
  // The level is over: what it came to, its stars, best and records written to `settings` with
  // the frame's other writes. A continued win earns no stars.
  virtual LevelResult Close(Settings& settings, int level, std::int32_t score, bool won,
                            const LevelAssists& assists) = 0;
};

}  // namespace sw

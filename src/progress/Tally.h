#pragma once

// Counts a level as it is played: the enemies that came and those destroyed, the bosses, the
// damage taken, the time and the wave reached. It sits on the manager's object, so it outlives
// the scene, and the manager opens and closes it.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/ComponentCache.h"
#include "progress/Stars.h"

namespace sw {
class Boss1;
class Boss2;
class Boss3;
class Manage;
}  // namespace sw

namespace sw::progress {

class Tally : public Component, public LevelKeeper {
 public:
  void Start() override;

  // A level begins: counting starts from nothing, from the ship's life now.
  void Begin(int waves) override;
  void ReachWave(int wave) override;
  bool Open() const override { return open_; }
  const std::string& Scene() const override { return scene_; }
  LevelResult Close(Settings& settings, int level, std::int32_t score, bool won,
                    const LevelAssists& assists) override;
  // The counts so far; up to date as of this frame's look, which comes after the updates.
  const LevelCounts& Counts() const override { return counts_; }

 private:
  // One look a frame, after every update and before the contacts: an enemy marked for removal
  // then, at the bottom edge, has left the field by itself, since enemies die only by contact.
  Sequence Watch();
  void Look();
  // The level is over: its counts, and nothing more is counted until the next begins.
  LevelCounts Stop();

  Ref<Manage> manage;
  bool open_ = false;
  std::string scene_;
  LevelCounts counts_;
  std::size_t everAtBegin_ = 0;  // enemies the world had ever had when the level began
  std::size_t goneAtBegin_ = 0;  // of them, removed by then
  std::size_t escaped_ = 0;
  float life_ = 0;  // at the last look
  double beganAt_ = 0;
  std::vector<std::uint64_t> deadBosses_;  // by serial: each counts once
  ComponentCache<Boss1> boss1_;
  ComponentCache<Boss2> boss2_;
  ComponentCache<Boss3> boss3_;
};

}  // namespace sw::progress

#pragma once

#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/Template.h"

namespace sw {

class Manage;

// The level director: sends the level's formations one after another, the side and top streams
// of single enemies, and the bonus items; tells the manager when no formation is left.
class Managelevel : public Component {
 public:
  std::int32_t Level = 0;
  std::vector<Template> Enemybox;
  std::vector<Template> Leftenemies;
  std::vector<Template> Rightenemies;
  std::vector<Template> Upenemies;
  std::vector<Template> Bonus;

  void Start() override;
  void Update() override;
  void Nextenemybox();
  // The level's waves: its formations, not counting the empty entry that ends it.
  std::int32_t Waves() const;

 private:
  void RollBonus();
  void SpawnBonus();
  // Runs one stream: eight enemies 0.5 s apart, spawned at `at`.
  void RunStream(bool& active, float& timer, std::int32_t& count,
                 const std::vector<Template>& enemies, Vec3 at);

  Ref<Manage> manage;
  float rightTimer = 0;
  float leftTimer = 0;
  float topTimer = 0;
  float bonusClock = 0;
  std::int32_t rightCount = 0;
  std::int32_t leftCount = 0;
  std::int32_t topCount = 0;

 public:
  std::int32_t chance = 0;

 private:
  std::int32_t bonusRoll = 0;
  bool rightActive = false;
  bool leftActive = false;
  bool topActive = false;

 public:
  bool AutoBonus = false;
  float AutoBonusTimer = 0;
};

// The entry of a template array, or an empty template past either end: a wave index beyond the
// arrays reads as the empty entry that ends the level.
const Template& At(const std::vector<Template>& list, std::int64_t index);

}  // namespace sw

#pragma once

#include <cstdint>

#include "platform/Handle.h"

namespace sw {

class World;

// Editor values of the game manager: the defaults of the stored settings on a fresh installation.
struct ManagerDef {
  std::int32_t Level = 1;
  std::int32_t Player = 0;  // 0 means "not chosen": the manager selects ship 1
  std::int32_t Gem = 0;
  std::int32_t Lock = 1;
  std::int32_t UnlockPlayer2 = 0;
  std::int32_t UnlockPlayer3 = 0;
  std::int32_t UnlockPlayer4 = 0;
  std::int32_t UnlockPlayer5 = 0;
  float z = -5;  // panels spawn at this depth, in front of the play field
};

// The "Manage" object of the start scene.
ObjectRef BuildManager(World& world, const ManagerDef& def = {});

}  // namespace sw

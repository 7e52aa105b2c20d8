#pragma once

#include "platform/Handle.h"
#include "content/Tuning.h"
#include "platform/Math.h"

namespace sw::content {

enum class BossKind {
  Dreadnought,  // bursts from its prow, rockets from the launchers on the ship's side
  Warden,       // two turrets that follow the ship, a laser, a stream of aimed darts
  Tyrant,       // two heavy turrets, a fanned burst, a laser, a stream of rockets
};

// Builds the boss as a member of `formation`, at `offset` from it. It leaves the formation at
// once and wanders about the upper field on its own.
// A tuned boss takes more hits; its attack rhythm stays, since its stream depends on it.
ObjectRef BuildBoss(World& world, BossKind kind, ObjectRef formation, Vec2 offset,
                    Tuning tuning = {});

}  // namespace sw::content

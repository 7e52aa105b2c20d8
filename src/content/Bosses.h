#pragma once

#include <span>
#include <string_view>

#include "platform/Handle.h"
#include "content/Tuning.h"
#include "platform/Math.h"

namespace sw::content {

enum class BossKind {
  Dreadnought,  // bursts from its prow, rockets from the launchers on the ship's side
  Warden,       // two turrets that follow the ship, a laser, a stream of aimed darts
  Tyrant,       // two heavy turrets, a fanned burst, a laser, a stream of rockets
};

// One boss: its kind's mechanism with its own name, pictures, theme and attack values. The kind
// places the parts; these say how many and how fast.
struct BossDesign {
  const char* key;  // what a level's boss wave names in its "boss"
  BossKind kind;
  const char* name;    // the object's name, shown on its life bar
  const char* sprite;  // the hull
  const char* gun;     // the turret kinds' gun; empty for the Dreadnought
  const char* theme;   // the song that takes over when it comes into view
  int life;
  int score;
  float shottime;        // seconds between two attack choices
  float burstInterval;   // between the shots of a burst
  float streamInterval;  // between the stream's shots; the Dreadnought's rockets
  int turrets = 2;       // 2 or 4, on the turret kinds
  int lasers = 1;        // 1 or 2, on the turret kinds
  // The enemy shots on screen burst as its chain of blasts ends: a breath the later acts' bosses
  // give; the kinds' own leave their shots flying.
  bool clearsShots = false;
};

// The boss a formation led by `kind` brings when its wave names none.
const BossDesign& KindBoss(BossKind kind);
// The boss a level file may name, or nothing.
const BossDesign* FindBoss(std::string_view key);
// Every boss, the kinds' own first.
std::span<const BossDesign> AllBosses();

// Builds the boss as a member of `formation`, at `offset` from it. It leaves the formation at
// once and wanders about the upper field on its own.
// A tuned boss takes more hits; its attack rhythm stays, since its stream depends on it.
ObjectRef BuildBoss(World& world, const BossDesign& design, ObjectRef formation, Vec2 offset,
                    Tuning tuning = {});

}  // namespace sw::content

#pragma once

#include "platform/Handle.h"
#include "platform/Math.h"
#include "content/Tuning.h"
#include "platform/Template.h"

namespace sw::content {

// The formation enemies, one per firing pattern.
enum class EnemyKind {
  Scout,    // single shot
  Twin,     // two shots side by side
  Gunship,  // heavy shots either side of a rocket
  Doubler,  // an aimed dart and a second one 0.2 s later
  Burster,  // a scattered burst
  Lancer,   // a laser beam
};

// Builds an enemy of the kind as a member of `formation`, at `offset` from it.
// `phase`, 0 to 1, spreads the members' fire when the tuning quickens it.
ObjectRef BuildFormationEnemy(World& world, EnemyKind kind, ObjectRef formation, Vec2 offset,
                              Tuning tuning = {}, float phase = 0.5f);

// Single enemies of the streams: from the sides they wander among the waypoints and leave; from
// the top they sink, swinging.
Template SideStreamEnemy(Tuning tuning = {});
Template TopStreamEnemy(Tuning tuning = {});
Template DiverEnemy(Tuning tuning = {});  // falls and swerves towards the centre
Template SeekerEnemy(Tuning tuning = {});  // wanders like the first, firing aimed darts
// Rides the path schedule of the side it enters on, firing aimed darts; never sent from the top
// (on the centre line it would keep its point for good).
Template PathEnemy(Tuning tuning = {});

}  // namespace sw::content

#pragma once

#include <vector>

#include "platform/Backend.h"
#include "platform/ComponentCache.h"
#include "platform/Handle.h"
#include "platform/Math.h"

namespace sw {

// The built-in pilot: plays every level that starts by dragging on the touch area, exactly as a
// finger would, through the pointer events of the backend it wraps. It keeps out of the way of
// enemy shots, lasers and low enemies, and stays under an enemy so that the ship's fire hits.
class Guidedbullet;
class Movebullets;
class Rocket;

class Pilot final : public Backend {
 public:
  Pilot(World& world, Backend& inner) : world_(world), inner_(inner) {}

  void Gather(InputFrame& frame) override;
  void Present(World& world) override { inner_.Present(world); }
  bool Realtime() const override { return inner_.Realtime(); }
  double Now() const override { return inner_.Now(); }
  void WaitUntil(double seconds) override { inner_.WaitUntil(seconds); }

  // The x the pilot wants the ship at, from the current threats and targets.
  float ChooseX(Vec2 ship) const;

 private:
  struct Threat {
    Vec2 position;
    Vec2 velocity;
    float radius;
  };
  // Where a threat crosses the ship's line, and when.
  struct Crossing {
    float arrival;
    float bx;
    float radius;
  };
  // Fills threats_.
  void FindThreats() const;

  World& world_;
  Backend& inner_;
  bool pressing_ = false;
  ObjectRef area_;  // the touch area the current press began on
  // Each threat's mover, remembered across frames.
  mutable ComponentCache<Movebullets> bullets_;
  mutable ComponentCache<Rocket> rockets_;
  mutable ComponentCache<Guidedbullet> guided_;
  // Scratch lists of one decision, kept so that a frame allocates nothing.
  mutable std::vector<Threat> threats_;
  mutable std::vector<Vec2> enemies_;
  mutable std::vector<float> lasers_;
  mutable std::vector<Crossing> crossings_;
  mutable std::vector<float> lowEnemies_;
  // A place the pilot may send the ship to, what it costs, and the ship's way there.
  struct Candidate {
    float x;
    float cost;
    float travel;     // seconds
    float low, high;  // across, with the ship's width
  };
  mutable std::vector<Candidate> candidates_;
};

}  // namespace sw

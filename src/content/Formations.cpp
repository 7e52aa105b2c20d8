/*
 * Turns a formation's shape into live objects. A table gives each shape its members, its sweep
 * and, for some, the kind of boss that leads it; the template from MakeFormation creates the
 * formation object, sets up its Enemybox and then builds the members and the boss under it.
 * LedByBoss and FormationBoss answer from the same table without building any objects. A level may
 * swap in its own boss design, but whether a boss comes at all depends on the shape.
 */
#include "content/Formations.h"

#include <optional>
#include <vector>

#include "content/Bosses.h"
#include "flow/Enemybox.h"
#include "platform/GameObject.h"
#include "platform/World.h"

namespace sw::content {
namespace {

// One enemy's kind and its place relative to the formation's centre, before the common row height
// is added. A lower y is nearer the player's ship.
struct Member {
  EnemyKind kind;
  Vec2 at;
};

struct FormationDef {
  const char* name;
  // Escorts and ordinary members, without the boss. Their order sets each one's firing phase, so
  // reordering them changes who fires when under a tuned rate.
  std::vector<Member> members;
  float positionX;  // half-width of the sweep
  float speed;      // how fast the sideways speed builds up
  float speeddown;
  std::optional<BossKind> boss = std::nullopt;  // leads the formation from its centre
};

using K = EnemyKind;

// Members stay within 2.2 units of the centre and the sweep, overshoot included, carries the
// outer ones to within half a unit of the middle, while keeping them all on screen.
constexpr float kSweep = 1.2f;
// Builds the whole definition, vector included, on each call. A new shape needs a case here;
// without one it gets the empty definition from the end, with no members and no boss.
FormationDef Def(Shape shape) {
  switch (shape) {
    // With four members the phases are 0, 1/3, 2/3 and 1. At a fire factor of 0.5 these Scouts
    // fire every 1.25, 1.5, 1.75 and 2 s.
    case Shape::Line:
      return {"Line",
              {{K::Scout, {-2.1f, 0}}, {K::Scout, {-0.7f, 0}}, {K::Scout, {0.7f, 0}},
               {K::Scout, {2.1f, 0}}},
              kSweep, 1.5f, 5};
    // The Twin is the tip, lowest and in the middle; each arm climbs by 1 for every 1.1 outwards.
    case Shape::Vee:
      return {"Vee",
              {{K::Twin, {0, -0.6f}}, {K::Scout, {-1.1f, 0.4f}}, {K::Scout, {1.1f, 0.4f}},
               {K::Scout, {-2.2f, 1.4f}}, {K::Scout, {2.2f, 1.4f}}},
              kSweep, 1.5f, 5};
    case Shape::TwoRows:
      return {"Two rows",
              {{K::Twin, {-1.8f, 1}}, {K::Twin, {0, 1}}, {K::Twin, {1.8f, 1}},
               {K::Scout, {-2.2f, -0.6f}}, {K::Scout, {-0.75f, -0.6f}},
               {K::Scout, {0.75f, -0.6f}}, {K::Scout, {2.2f, -0.6f}}},
              kSweep, 1.4f, 5};
    case Shape::Wedge:
      return {"Wedge",
              {{K::Gunship, {0, 0}}, {K::Doubler, {-1.5f, 0.9f}}, {K::Doubler, {1.5f, 0.9f}},
               {K::Scout, {-2.2f, 2}}, {K::Scout, {2.2f, 2}}},
              kSweep, 1.5f, 5};
    case Shape::Bursters:
      return {"Bursters",
              {{K::Burster, {-1.2f, 1.3f}}, {K::Burster, {1.2f, 1.3f}},
               {K::Scout, {-2.2f, -0.4f}}, {K::Scout, {-0.75f, -0.4f}},
               {K::Scout, {0.75f, -0.4f}}, {K::Scout, {2.2f, -0.4f}}},
              kSweep, 1.4f, 5};
    case Shape::Lancers:
      return {"Lancers",
              {{K::Lancer, {-1, 0}}, {K::Lancer, {1, 0}}, {K::Twin, {-2.2f, 1.2f}},
               {K::Twin, {2.2f, 1.2f}}},
              kSweep, 1.3f, 5};
    case Shape::Fortress:
      return {"Fortress",
              {{K::Gunship, {0, 1.3f}}, {K::Burster, {-1.6f, 0.7f}}, {K::Burster, {1.6f, 0.7f}},
               {K::Lancer, {0, -0.7f}}, {K::Doubler, {-2.2f, -0.5f}},
               {K::Doubler, {2.2f, -0.5f}}},
              kSweep, 1.3f, 4};
    case Shape::Swarm:
      return {"Swarm",
              {{K::Doubler, {-2.2f, 0.8f}}, {K::Scout, {-0.75f, 0.8f}}, {K::Scout, {0.75f, 0.8f}},
               {K::Doubler, {2.2f, 0.8f}}, {K::Scout, {-1.5f, -0.5f}}, {K::Scout, {0, -0.5f}},
               {K::Scout, {1.5f, -0.5f}}},
              kSweep, 1.6f, 5};
    // Two full rows of five, 1.1 apart, which fill the whole width allowed to members.
    case Shape::Wall:
      return {"Wall",
              {{K::Twin, {-2.2f, 1}}, {K::Twin, {-1.1f, 1}}, {K::Twin, {0, 1}},
               {K::Twin, {1.1f, 1}}, {K::Twin, {2.2f, 1}}, {K::Scout, {-2.2f, -0.3f}},
               {K::Scout, {-1.1f, -0.3f}}, {K::Doubler, {0, -0.3f}}, {K::Scout, {1.1f, -0.3f}},
               {K::Scout, {2.2f, -0.3f}}},
              kSweep, 1.3f, 4.5f};
    case Shape::Phalanx:
      return {"Phalanx",
              {{K::Lancer, {-1.4f, 0}}, {K::Lancer, {0, -0.4f}}, {K::Lancer, {1.4f, 0}},
               {K::Gunship, {-1.5f, 1.5f}}, {K::Gunship, {1.5f, 1.5f}},
               {K::Doubler, {-2.2f, -0.9f}}, {K::Doubler, {2.2f, -0.9f}}},
              kSweep, 1.2f, 4};
    // The largest shape, with twelve members. They are not listed strictly from left to right, so
    // their phases do not run evenly across the rows.
    case Shape::Armada:
      return {"Armada",
              {{K::Gunship, {-1.4f, 2}}, {K::Gunship, {1.4f, 2}}, {K::Burster, {-2.2f, 0.8f}},
               {K::Lancer, {0, 0.8f}}, {K::Burster, {2.2f, 0.8f}}, {K::Doubler, {-1.1f, 0.8f}},
               {K::Doubler, {1.1f, 0.8f}}, {K::Twin, {-2.2f, -0.5f}}, {K::Twin, {-0.75f, -0.5f}},
               {K::Twin, {0.75f, -0.5f}}, {K::Twin, {2.2f, -0.5f}}, {K::Doubler, {0, 2.2f}}},
              kSweep, 1.2f, 4};
    // A slanted line: each member is 1.1 further right and 0.5 higher than the one before.
    case Shape::Echelon:
      return {"Echelon",
              {{K::Scout, {-2.2f, -0.4f}}, {K::Scout, {-1.1f, 0.1f}}, {K::Twin, {0, 0.6f}},
               {K::Scout, {1.1f, 1.1f}}, {K::Scout, {2.2f, 1.6f}}},
              kSweep, 1.5f, 5};
    // Two mirrored wings that leave the middle open between -1.3 and 1.3.
    case Shape::Pincer:
      return {"Pincer",
              {{K::Doubler, {-2.2f, 0}}, {K::Twin, {-1.3f, 0.7f}}, {K::Burster, {-2.2f, 1.5f}},
               {K::Doubler, {2.2f, 0}}, {K::Twin, {1.3f, 0.7f}}, {K::Burster, {2.2f, 1.5f}}},
              kSweep, 1.4f, 4.5f};
    case Shape::Crossfire:
      return {"Crossfire",
              {{K::Lancer, {-2.2f, 0.4f}}, {K::Lancer, {2.2f, 0.4f}}, {K::Gunship, {0, 1.4f}},
               {K::Twin, {-1.1f, -0.4f}}, {K::Twin, {1.1f, -0.4f}}, {K::Scout, {0, -0.8f}}},
              kSweep, 1.3f, 4.5f};
    case Shape::Bastion:
      return {"Bastion",
              {{K::Gunship, {-1.6f, 1.6f}}, {K::Gunship, {1.6f, 1.6f}}, {K::Lancer, {0, 1}},
               {K::Burster, {-2.2f, 0.2f}}, {K::Burster, {2.2f, 0.2f}},
               {K::Doubler, {-0.9f, -0.6f}}, {K::Doubler, {0.9f, -0.6f}}, {K::Twin, {0, 2.2f}}},
              kSweep, 1.2f, 4};
    case Shape::Vanguard:
      return {"Vanguard",
              {{K::Doubler, {-2.2f, -0.5f}}, {K::Doubler, {-0.75f, -0.5f}},
               {K::Doubler, {0.75f, -0.5f}}, {K::Doubler, {2.2f, -0.5f}},
               {K::Lancer, {-1.5f, 0.8f}}, {K::Lancer, {1.5f, 0.8f}}, {K::Burster, {0, 1.2f}},
               {K::Twin, {-2.2f, 1.9f}}, {K::Twin, {2.2f, 1.9f}}},
              kSweep, 1.6f, 4.5f};
    // The boss is not listed as a member. It is placed at y 1, so these escorts at -1.2 start 2.2
    // below it, one on either side.
    case Shape::DreadnoughtGuard:
      return {"Dreadnought guard", {{K::Twin, {-2.2f, -1.2f}}, {K::Twin, {2.2f, -1.2f}}},
              kSweep, 1.3f, 5, BossKind::Dreadnought};
    case Shape::WardenGuard:
      return {"Warden guard", {{K::Doubler, {-2.2f, -1.2f}}, {K::Doubler, {2.2f, -1.2f}}},
              kSweep, 1.3f, 5, BossKind::Warden};
    case Shape::TyrantGuard:
      return {"Tyrant guard", {{K::Burster, {-2.2f, -1.2f}}, {K::Burster, {2.2f, -1.2f}}},
              kSweep, 1.3f, 5, BossKind::Tyrant};
    // The fleets put a second pair of escorts further down and nearer the middle than the guards'
    // single pair.
    case Shape::DreadnoughtFleet:
      return {"Dreadnought fleet",
              {{K::Gunship, {-2.2f, -1.2f}}, {K::Gunship, {2.2f, -1.2f}},
               {K::Doubler, {-1.1f, -2}}, {K::Doubler, {1.1f, -2}}},
              kSweep, 1.3f, 5, BossKind::Dreadnought};
    case Shape::WardenFleet:
      return {"Warden fleet",
              {{K::Lancer, {-2.2f, -1.2f}}, {K::Lancer, {2.2f, -1.2f}},
               {K::Burster, {-1.1f, -2}}, {K::Burster, {1.1f, -2}}},
              kSweep, 1.3f, 5, BossKind::Warden};
    // Five escorts, the Doubler at -2.6 being the lowest member of any shape.
    case Shape::TyrantFleet:
      return {"Tyrant fleet",
              {{K::Gunship, {-2.2f, -1.2f}}, {K::Gunship, {2.2f, -1.2f}},
               {K::Lancer, {-1.1f, -2}}, {K::Lancer, {1.1f, -2}}, {K::Doubler, {0, -2.6f}}},
              kSweep, 1.3f, 5, BossKind::Tyrant};
  }
  return {};
}

}  // namespace

bool LedByBoss(Shape shape) { return Def(shape).boss.has_value(); }

// Gives the kind's own boss, whatever design the level may name, or null for a shape without one.
// Callers must check for null.
const BossDesign* FormationBoss(Shape shape) {
  // Copied out, since the definition is a temporary that is gone after this line.
  const std::optional<BossKind> kind = Def(shape).boss;
  return kind ? &KindBoss(*kind) : nullptr;
}

// The design is captured as a bare pointer and read when the template runs, so it must outlive the
// template. Null picks the kind's own boss, and a design passed with a shape that has no boss is
// ignored.
Template MakeFormation(Shape shape, Tuning tuning, const BossDesign* boss) {
  return Template([shape, tuning, boss](World& w) {
    const FormationDef def = Def(shape);
    ObjectRef o = w.Create(def.name);
    Enemybox& box = o->Add<Enemybox>();
    box.PositionX = def.positionX;
    box.Speed = def.speed;
    box.Speeddown = def.speeddown;
    // Counts the boss as one more enemy, although it is kept apart from the members: the Tyrant
    // guard gives 2 + 1 = 3, the Tyrant fleet 5 + 1 = 6. Anything else built into the formation
    // must be added here too, or the count no longer matches.
    box.numberofenemies = static_cast<int>(def.members.size()) + (def.boss ? 1 : 0);
    // The phase divides by count - 1, so that the first member gets 0 and the last 1. A lone
    // member takes 0.5 instead, which avoids dividing by zero.
    const float count = static_cast<float>(def.members.size());
    for (std::size_t i = 0; i < def.members.size(); ++i) {
      const Member& m = def.members[i];
      // Spread over the members so that quicker fire does not make them fire in step.
      const float phase = count > 1 ? static_cast<float>(i) / (count - 1) : 0.5f;
      // The row height raises the members and the boss alike, so their places relative to each
      // other stay as in the table.
      BuildFormationEnemy(w, m.kind, o, {m.at.x, m.at.y + kFormationRowHeight}, tuning, phase);
    }
    // The shape decides that a boss comes, and the pointer only which one. It gets the same tuning
    // as the members but no phase.
    if (def.boss)
      BuildBoss(w, boss ? *boss : KindBoss(*def.boss), o, {0, 1 + kFormationRowHeight}, tuning);
    return o;
  });
}

}  // namespace sw::content

// The ship templates and how the ship panel compares them.
#include <gtest/gtest.h>

#include "content/Ships.h"
#include "platform/GameObject.h"
#include "player/Player.h"
#include "projectiles/Guidedbullet.h"
#include "support/Harness.h"

namespace sw::test {
namespace {

using Table = std::array<content::ShipTraits, rules::kShips + 1>;

// Holds the built ships against the traits table, so a value changed in one and not in the other
// shows up here. Both are indexed by ship number, from 1.
TEST(Ships, EachTemplateGivesItsShipTheTraitsOfTheTable) {
  const auto ships = content::ShipTemplates();
  const Table traits = content::ShipTraitsTable();
  for (int ship = 1; ship <= rules::kShips; ++ship) {
    SCOPED_TRACE(ship);
    Harness h;
    const ObjectRef o = h.Build([&](World& w) { return ships[ship].Build(w); });
    const Player& p = *o->Get<Player>();
    const content::ShipTraits& t = traits[ship];
    EXPECT_EQ(p.Speed, t.speed);
    EXPECT_EQ(p.Damage1, t.damage1);
    EXPECT_EQ(p.Damage2, t.damage2);
    EXPECT_EQ(p.Shottime, t.shottime);
    // The third gun's left shot: a dart, or an ordinary bullet.
    const ObjectRef side = h.Build([&](World& w) { return p.Bullet.at(1).Build(w); });
    // Compared both ways: a ship marked for darts must fire a guided shot, and one not marked must
    // not.
    EXPECT_EQ(side->Get<Guidedbullet>() != nullptr, t.darts);
  }
}

// Builds a table from values for ships 1 upwards, shifting the index by one. The second damage is
// set to twice the first.
Table Traits(std::array<float, rules::kShips> damage1, std::array<float, rules::kShips> shottime) {
  Table t;
  for (std::size_t i = 0; i < damage1.size(); ++i) {
    t[i + 1].damage1 = damage1[i];
    t[i + 1].damage2 = 2 * damage1[i];
    t[i + 1].shottime = shottime[i];
  }
  return t;
}

TEST(Ships, RatingsFollowTheTraitsAgainstTheBestShip) {
  struct Case {
    const char* what;
    Table traits;
    std::array<float, rules::kShips> life, guns;
  };
  // A bar is the lowest value in the table divided by the ship's own, so less damage taken or a
  // shorter shot time rates higher and the best ship gets 1. In the first case ship 5 has life 5 /
  // 8 = 0.625 and ship 4 guns 0.1 / 0.25 = 0.4. In the last, ship 5's 0.05 becomes the measure and
  // ship 2 drops to 0.05 / 0.1 = 0.5.
  const Case cases[] = {
      {"ship 2 is the toughest and the quickest",
       Traits({10, 5, 20, 10, 8}, {0.2f, 0.1f, 0.4f, 0.25f, 0.2f}),
       {0.5f, 1, 0.25f, 0.5f, 0.625f},
       {0.5f, 1, 0.25f, 0.4f, 0.5f}},
      {"ship 3's hull made four times tougher passes ship 2",
       Traits({10, 5, 5, 10, 8}, {0.2f, 0.1f, 0.4f, 0.25f, 0.2f}),
       {0.5f, 1, 1, 0.5f, 0.625f},
       {0.5f, 1, 0.25f, 0.4f, 0.5f}},
      {"ship 5's guns made quicker take the lead",
       Traits({10, 5, 20, 10, 8}, {0.2f, 0.1f, 0.4f, 0.25f, 0.05f}),
       {0.5f, 1, 0.25f, 0.5f, 0.625f},
       {0.25f, 0.5f, 0.125f, 0.2f, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto ratings = content::RateShips(c.traits);
    for (std::size_t i = 0; i < c.life.size(); ++i) {
      // The expected arrays start at 0 and the ratings at 1.
      EXPECT_FLOAT_EQ(ratings[i + 1].life, c.life[i]) << "ship " << i + 1;
      EXPECT_FLOAT_EQ(ratings[i + 1].guns, c.guns[i]) << "ship " << i + 1;
    }
  }
}

TEST(Ships, AChangedTemplateValueMovesItsShipsBar) {
  Table traits = content::ShipTraitsTable();
  const auto before = content::RateShips(traits);
  traits[3].damage1 /= 2;
  traits[4].darts = !traits[4].darts;
  const auto after = content::RateShips(traits);
  // Strictly greater, so ship 3 must not start as the toughest: a bar already at 1 could not rise.
  EXPECT_GT(after[3].life, before[3].life);
  EXPECT_NE(after[4].darts, before[4].darts);
  EXPECT_EQ(after[1].guns, before[1].guns) << "the guns did not change";
}

}  // namespace
}  // namespace sw::test

// The ship panel's bars: what each ship's template gives it, against the best of the ships.
#include <algorithm>
#include <string>

#include "content/Ships.h"
#include "menus/MenuFixture.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"
#include "player/Player.h"
#include "projectiles/Guidedbullet.h"

namespace sw::test {
namespace {

struct Built {
  float toughness = 0;  // hits a full life takes, up to the same factor for every ship
  float fireRate = 0;
  bool darts = false;
};

// Every ship as its template builds it, in a world of its own.
std::array<Built, rules::kShips + 1> BuildShips() {
  const auto ships = content::ShipTemplates();
  std::array<Built, rules::kShips + 1> built;
  for (int ship = 1; ship <= rules::kShips; ++ship) {
    Harness h;
    const ObjectRef o = h.Build([&](World& w) { return ships[ship].Build(w); });
    const Player& p = *o->Get<Player>();
    const ObjectRef side = h.Build([&](World& w) { return p.Bullet.at(1).Build(w); });
    built[ship] = {1 / p.Damage1, 1 / p.Shottime, side->Get<Guidedbullet>() != nullptr};
  }
  return built;
}

using ShipPanel = MenuTest;

TEST_F(ShipPanel, BarsShowEachShipsTemplateAgainstTheBestShip) {
  const auto built = BuildShips();
  float toughest = 0, quickest = 0;
  for (int ship = 1; ship <= rules::kShips; ++ship) {
    toughest = std::max(toughest, built[ship].toughness);
    quickest = std::max(quickest, built[ship].fireRate);
  }
  Tap(vocab::name::SelectPlayerButton);
  ASSERT_TRUE(Shown("Ships panel"));
  int full = 0, darts = 0;
  for (int ship = 1; ship <= rules::kShips; ++ship) {
    SCOPED_TRACE(ship);
    const std::string n = "Ship " + std::to_string(ship);
    const Ref<Slider> life = h.world.FindComponent<Slider>(n + " life");
    const Ref<Slider> guns = h.world.FindComponent<Slider>(n + " guns");
    const Ref<Image> special = h.world.FindComponent<Image>(n + " special");
    ASSERT_TRUE(life && guns && special);
    EXPECT_FLOAT_EQ(life->value / life->maxValue, built[ship].toughness / toughest);
    EXPECT_FLOAT_EQ(guns->value / guns->maxValue, built[ship].fireRate / quickest);
    EXPECT_EQ(special->sprite, built[ship].darts ? "ui-shot-darts" : "ui-shot-spread");
    full += life->value == life->maxValue ? 1 : 0;
    darts += built[ship].darts ? 1 : 0;
  }
  EXPECT_GE(full, 1) << "the toughest ship fills its bar";
  EXPECT_GE(darts, 1) << "some ship fires darts, so the icons are told apart";
}

}  // namespace
}  // namespace sw::test

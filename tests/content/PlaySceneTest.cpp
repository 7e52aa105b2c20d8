// The Play scene as the game builds it, entered from the menu.
#include <gtest/gtest.h>

#include "ads/AdControl.h"
#include "ads/AdNetwork.h"
#include "content/Scenes.h"
#include "content/SectorLook.h"
#include "flow/Manage.h"
#include "flow/Sectors.h"
#include "flow/Vocabulary.h"
#include "platform/GameObject.h"
#include "platform/Sprite.h"
#include "support/Harness.h"

namespace sw::test {
namespace {

TEST(PlayScene, TheLaunchHidesTheMenusBanner) {
  Harness h;
  ads::NetworkOf(h.world).Configure(ads::Fill::Fill, 1);
  RegisterScenes(h.world);
  h.world.OpenScene(vocab::scene::Start);
  h.StepSeconds(3.6);  // the splash, then the menu, whose controller loads the banner
  ASSERT_TRUE(AdControl::control);
  ASSERT_TRUE(AdControl::control->bannerView);
  ASSERT_TRUE(AdControl::control->bannerView->IsVisible());

  h.world.LoadScene(vocab::scene::Play);
  h.Step(2);  // built, then started
  EXPECT_FALSE(AdControl::control->bannerView->IsVisible());
  h.StepSeconds(2);
  EXPECT_FALSE(AdControl::control->bannerView->IsVisible()) << "and it stays hidden in play";
}

// The level flown decides the backdrop and the enemies' palette: its sector's look.
TEST(PlayScene, TheLevelsSectorSetsItsBackdropAndItsEnemiesColours) {
  for (int level : {1, 11, 21}) {
    SCOPED_TRACE(level);
    Harness h;
    RegisterScenes(h.world);
    h.world.OpenScene(vocab::scene::Start);
    h.StepSeconds(3.6);
    const Ref<Manage> manage = FindManage(h.world);
    ASSERT_TRUE(manage);
    manage->Level = level;
    h.world.LoadScene(vocab::scene::Play);
    h.Step(2);
    const ObjectRef backdrop = h.world.Find("Backdrop");
    ASSERT_TRUE(backdrop);
    ASSERT_TRUE(backdrop->Get<Backdrop>() && backdrop->Get<Palette>());
    std::vector<std::string> layers, expected;
    for (const auto& layer : backdrop->Get<Backdrop>()->layers) layers.push_back(layer.sprite);
    for (const auto& layer : content::SectorBackdrop(level, 1)) expected.push_back(layer.sprite);
    EXPECT_EQ(layers, expected);
    EXPECT_EQ(backdrop->Get<Palette>()->variant, content::EnemyVariant(rules::SectorOf(level)));
  }
}

}  // namespace
}  // namespace sw::test

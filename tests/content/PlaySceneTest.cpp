// The Play scene as the game builds it, entered from the menu.
#include <gtest/gtest.h>

#include "ads/AdControl.h"
#include "ads/AdNetwork.h"
#include "content/Scenes.h"
#include "flow/Vocabulary.h"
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

}  // namespace
}  // namespace sw::test

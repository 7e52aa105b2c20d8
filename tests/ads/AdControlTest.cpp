/*
 * Checks the ad controller from outside, mainly by the exact lines it logs and the number of loads
 * the network still has pending. Each case builds its own AdWorld, puts a controller in it and
 * steps time past the load delay. The handle `AdControl::control` is static and so shared by the
 * whole run, which is why a world must be gone before the next is made.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ads/AdControl.h"
#include "ads/AdNetwork.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"
#include "support/Harness.h"

namespace sw::test {
namespace {

using Lines = std::vector<std::string>;

const std::string kInitialised = "Ads initialised";
const std::string kLoaded = "HandleAdLoaded event received";
// Only the start of a line, with the network's message after it, so Count with this alone finds
// nothing.
const std::string kFailed = "HandleFailedToReceiveAd event received with message: ";
const std::string kOpened = "HandleAdOpened event received";
const std::string kClosed = "HandleAdClosed event received";

// A world in which scenes hold an ad controller.
class AdWorld : public Harness {
 public:
  AdWorld() {
    // Also shows that an earlier test's world took its controller's handle along.
    EXPECT_FALSE(AdControl::control);
  }

  // A controller as a scene holds it; `edit` plays the scene builder's part.
  AdControl& Make(const std::function<void(AdControl&)>& edit = {}) {
    // `edit` runs while the object is built, as the banner load is asked for before Build returns;
    // unit ids set later would come too late for it.
    AdControl* made = nullptr;
    Build([&](World& w) { return AddController(w, edit, made); });
    return *made;
  }
  static ObjectRef AddController(World& w, const std::function<void(AdControl&)>& edit,
                                 AdControl*& made) {
    ObjectRef o = w.Create("Ads");
    made = &o->Add<AdControl>();
    if (edit) edit(*made);
    return o;
  }

  const Lines& Log() const { return log.Lines(); }
  long Count(const std::string& line) const { return std::count(Log().begin(), Log().end(), line); }
  ads::Network& Net() { return ads::NetworkOf(world); }

  // Presses as a player would, at the centre of the mark, and steps once so that the world acts on
  // it. A failed ASSERT leaves this helper only; the calling test runs on.
  void PressAdClose() {
    ObjectRef close = world.Find(ads::kCloseObject);
    ASSERT_TRUE(close) << "no ad open";
    const Vec2 at = Place(close->Get<Button>()->rect, world.ScreenSize()).Centre();
    Press(at);
    Lift(at);
    Step();
  }
};

// The two loads start at different moments: one inside the build, one in the first step. Both log
// the same line, so the log shows their number but not their order.
TEST(AdControl, CreatedInitialisesAndLoadsTheBannerThenStartLoadsTheInterstitial) {
  AdWorld h;
  AdControl& ads = h.Make();
  EXPECT_EQ(AdControl::control.Get(), &ads);
  EXPECT_EQ(h.Log(), Lines{kInitialised});
  EXPECT_EQ(h.Net().PendingLoads(), 1u) << "the banner";
  h.Step();
  EXPECT_EQ(h.Net().PendingLoads(), 2u) << "banner and interstitial";

  h.StepSeconds(1.1);
  EXPECT_EQ(h.Log(), (Lines{kInitialised, kLoaded, kLoaded}));
  EXPECT_TRUE(ads.bannerView->IsVisible());
  EXPECT_EQ(ads.bannerView->Position(), ads::AdPosition::Top);
  EXPECT_EQ(ads.bannerView->Size().width, static_cast<int>(h.world.ScreenSize().x));
  EXPECT_EQ(h.CountNamed(ads::kBannerObject), 1);
  EXPECT_TRUE(ads.interstitial->IsLoaded());
}

// Three lines are expected: one for the start, then a failure each for banner and interstitial.
// The 3 s are six delays of 0.5 s, so a retry would add a line or a pending load.
TEST(AdControl, FailedLoadsAreLoggedWithTheMessageAndNotRetried) {
  struct Case {
    const char* label;
    ads::Fill fill;
    std::function<void(AdControl&)> edit;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"no fill", ads::Fill::Fail, {}, "No fill"},
      {"ads off", ads::Fill::Off, {}, "Ads are off"},
      {"malformed units", ads::Fill::Fill,
       [](AdControl& a) { a.units.banner = a.units.interstitial = "sim-app-pub-12/34"; },
       "Invalid ad unit id 'sim-app-pub-12/34'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    AdWorld h;
    // Before Make, since the banner is requested there.
    h.Net().Configure(c.fill, 0.5f);
    AdControl& ads = h.Make(c.edit);
    h.StepSeconds(3);
    ASSERT_EQ(h.Log().size(), 3u);
    EXPECT_EQ(h.Log()[0], kInitialised);
    // `rfind` with position 0 tests only the front of the line, so text after the message is
    // allowed.
    for (std::size_t i = 1; i < 3; ++i)
      EXPECT_EQ(h.Log()[i].rfind(kFailed + c.message, 0), 0u) << h.Log()[i];
    EXPECT_EQ(h.Net().PendingLoads(), 0u);
    EXPECT_FALSE(ads.bannerView->IsVisible());
    EXPECT_FALSE(ads.interstitial->IsLoaded());
  }
}

TEST(AdControl, InterstitialIsShownOnlyOnceLoadedAndReloadsWhenClosed) {
  AdWorld h;
  AdControl& ads = h.Make();
  h.Step();
  // Kept for its address alone, never read through, as the controller drops the object later.
  const ads::InterstitialAd* first = ads.interstitial.get();

  // Asked for before it has loaded: nothing shows, a fresh load replaces the first.
  h.StepSeconds(0.5);
  ads.showZorbixAd();
  EXPECT_FALSE(h.Net().FullScreenOpen());
  EXPECT_NE(ads.interstitial.get(), first);
  EXPECT_EQ(h.Net().PendingLoads(), 2u) << "banner and the new interstitial only";

  // The dropped one's load would have finished now; only the banner reports.
  h.StepSeconds(0.6);
  // 0.5 + 0.6 = 1.1 s have gone since the first requests, but only 0.6 s since the new one, which
  // needs the next 0.5 s.
  EXPECT_EQ(h.Count(kLoaded), 1);
  EXPECT_FALSE(ads.interstitial->IsLoaded());
  h.StepSeconds(0.5);
  EXPECT_EQ(h.Count(kLoaded), 2);

  ads.showZorbixAd();
  EXPECT_TRUE(h.Net().FullScreenOpen());
  EXPECT_EQ(h.Log().back(), kOpened);
  EXPECT_EQ(h.world.TimeScale(), 1) << "the ad leaves the game's own scale alone";

  h.Step();
  EXPECT_EQ(h.world.DeltaTime(), 0) << "the game's time stands still under the ad";
  const ads::InterstitialAd* shown = ads.interstitial.get();
  h.PressAdClose();
  EXPECT_FALSE(h.Net().FullScreenOpen());
  EXPECT_EQ(h.world.DeltaTime(), World::kFrameSeconds);
  EXPECT_EQ(h.Log().back(), kClosed);
  EXPECT_NE(ads.interstitial.get(), shown) << "the next load starts at once";
  EXPECT_EQ(h.Net().PendingLoads(), 1u);
  h.StepSeconds(1.1);
  EXPECT_TRUE(ads.interstitial->IsLoaded());
  EXPECT_EQ(h.Log().back(), kLoaded);
}

// The second build makes a duplicate beside the controller that outlived the scene change. It has
// to go without a log line or a request, so the log holds one start and two outcomes for both
// builds together.
TEST(AdControl, ControllerOfAReloadedSceneRemovesItselfAndOneBannerRemains) {
  // With ads off a load fails in the call itself, so a duplicate that asked would show.
  for (const auto& [fill, outcome] : std::vector<std::pair<ads::Fill, std::string>>{
           {ads::Fill::Fill, kLoaded}, {ads::Fill::Off, kFailed + "Ads are off"}}) {
    SCOPED_TRACE(outcome);
    AdWorld h;
    h.Net().Configure(fill, 1);
    AdControl* first = nullptr;
    int built = 0;
    h.world.RegisterScene("Menu", [&](World& w) {
      AdControl* made = nullptr;
      AdWorld::AddController(w, {}, made);
      if (built++ == 0) first = made;
    });
    h.world.OpenScene("Menu");
    h.StepSeconds(1.5);
    h.world.LoadScene("Menu");
    // Long enough for a load asked for by the duplicate to end and be logged.
    h.StepSeconds(2);

    EXPECT_EQ(built, 2);
    EXPECT_EQ(h.CountNamed("Ads"), 1);
    EXPECT_EQ(AdControl::control.Get(), first);
    EXPECT_EQ(h.CountNamed(ads::kBannerObject), fill == ads::Fill::Fill ? 1 : 0);
    EXPECT_EQ(h.Log(), (Lines{kInitialised, outcome, outcome})) << "one banner, one interstitial";
    EXPECT_EQ(h.Net().PendingLoads(), 0u);
  }
}

// The 1.5 s at the start let banner and interstitial finish and Clear drops their lines, so the
// log holds the video's alone. It is then watched for 1.5 s, past the point of the reward.
TEST(AdControl, RewardedVideoLogsTheRewardThenTheCloseAndRequestsAgain) {
  AdWorld h;
  AdControl& ads = h.Make();
  h.StepSeconds(1.5);
  h.log.Clear();

  ads.RewardAdEvent();
  ads.showRewardedAd();  // nothing loaded yet
  EXPECT_FALSE(h.Net().FullScreenOpen());
  ads.RequestRewardBasedVideo();
  h.StepSeconds(1.1);
  ads.showRewardedAd();
  h.StepSeconds(1.5);
  h.PressAdClose();
  EXPECT_EQ(h.Log(), (Lines{"HandleRewardBasedVideoLoaded event received",
                            "HandleRewardBasedVideoOpened event received",
                            "HandleRewardBasedVideoStarted event received",
                            "HandleRewardBasedVideoRewarded event received for 10 coins",
                            "HandleRewardBasedVideoClosed event received"}));
  EXPECT_EQ(h.Net().PendingLoads(), 1u) << "the next video";
  EXPECT_TRUE(ads.interstitial->IsLoaded()) << "the interstitial was left alone";
}

TEST(AdControl, RewardAmountIsWrittenInGeneralDecimalForm) {
  AdWorld h;
  AdControl& ads = h.Make();
  h.log.Clear();
  for (const auto& [reward, line] : std::vector<std::pair<ads::Reward, std::string>>{
           {{10, "coins"}, "10 coins"}, {{2.5, "gems"}, "2.5 gems"}}) {
    ads.HandleRewardBasedVideoRewarded(reward);
    EXPECT_EQ(h.Log().back(), "HandleRewardBasedVideoRewarded event received for " + line);
  }
}

TEST(AdControl, RemovedControllerLeavesNoHandleNoBannerAndHearsNothing) {
  AdWorld h;
  AdControl& ads = h.Make();
  h.StepSeconds(1.5);
  ads.RewardAdEvent();
  ads.RequestRewardBasedVideo();
  // From the next step on `ads` refers to a removed object and must not be used.
  h.world.Remove(ads.Self());
  h.Step();
  EXPECT_FALSE(AdControl::control);
  h.log.Clear();

  h.StepSeconds(1.5);  // the rewarded video, which outlives it, finishes loading
  EXPECT_TRUE(ads::NetworkOf(h.world).RewardBasedVideo().IsLoaded());
  EXPECT_EQ(h.Log(), Lines{});
  EXPECT_EQ(h.CountNamed(ads::kBannerObject), 0);

  // A new controller takes over.
  AdControl& next = h.Make();
  EXPECT_EQ(AdControl::control.Get(), &next);
}

}  // namespace
}  // namespace sw::test

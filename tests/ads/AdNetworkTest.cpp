/*
 * Tests the ad network with its banner, interstitial and rewarded video directly, without a
 * controller. A test makes a Harness with a world, reaches that world's network through NetworkOf,
 * may have Watch note an ad's events in a journal, then steps time and compares the journal, the
 * objects in the world or its clocks. Loads run on real time while the game's clock may stand
 * still, so some tests turn on which of the two moves. The load delay is left at its default
 * except where Configure sets it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ads/AdNetwork.h"
#include "platform/AssetDir.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"
#include "support/Harness.h"

namespace sw::test {
namespace {

using Journal = std::vector<std::string>;
using ads::Network;

constexpr std::string_view kUnit = "sim-app-pub-1234567890123456/1234567890";

// Notes every event an ad fires, in order.
template <class Ad>
void Watch(Ad& ad, Journal& journal) {
  // Handlers hold the journal by reference, so it must exist for as long as the ad can still fire.
  ad.OnAdLoaded += [&journal] { journal.push_back("loaded"); };
  ad.OnAdFailedToLoad += [&journal](const ads::AdFailedToLoadEventArgs& e) {
    journal.push_back("failed: " + e.Message);
  };
  ad.OnAdOpening += [&journal] { journal.push_back("opening"); };
  ad.OnAdClosed += [&journal] { journal.push_back("closed"); };
  ad.OnAdLeavingApplication += [&journal] { journal.push_back("leaving"); };
  // Chosen at compile time by whether the ad has OnAdRewarded; for a type without it the block is
  // dropped, so the names in it need not exist there.
  if constexpr (requires { ad.OnAdRewarded; }) {
    ad.OnAdStarted += [&journal] { journal.push_back("started"); };
    ad.OnAdRewarded += [&journal](const ads::Reward& r) {
      std::ostringstream line;
      // The stream writes a whole amount without a fraction, so 10 reads "rewarded 10 coins".
      line << "rewarded " << r.Amount << " " << r.Type;
      journal.push_back(line.str());
    };
  }
}

Vec2 CentreOf(Harness& h, std::string_view name) {
  ObjectRef o = h.world.Find(name);
  EXPECT_TRUE(o) << name;
  return Place(o->Get<Button>()->rect, h.world.ScreenSize()).Centre();
}

// Press and lift both go in ahead of the step, so one frame sees the whole tap.
void Tap(Harness& h, Vec2 at) {
  h.Press(at);
  h.Lift(at);
  h.Step();
}

// The control drawn on top at a screen point, by the renderer's rule: the highest layer wins,
// and within a layer the one made last.
const Component* TopControlAt(const Harness& h, Vec2 at) {
  const Component* top = nullptr;
  int topLayer = 0;
  for (const ObjectRef& o : h.world.Objects()) {
    if (!o->ActiveInHierarchy()) continue;
    for (const auto& c : o->Components()) {
      const UiRect* rect = nullptr;
      if (const auto* image = dynamic_cast<const Image*>(c.get())) rect = &image->rect;
      if (const auto* text = dynamic_cast<const Text*>(c.get())) rect = &text->rect;
      if (const auto* slider = dynamic_cast<const Slider*>(c.get())) rect = &slider->rect;
      if (!rect || !Place(*rect, h.world.ScreenSize()).Contains(at)) continue;
      // `>=` lets the later of two controls on one layer win; `>` would give the earlier. `!top`
      // lets the first hit in whatever its layer, even one below 0.
      if (!top || rect->layer >= topLayer) {
        top = c.get();
        topLayer = rect->layer;
      }
    }
  }
  return top;
}

// `atOnce` marks an outcome that comes inside the LoadAd call, not after the delay.
struct FillCase {
  Network::Fill fill;
  std::string outcome;
  bool atOnce;
};

// With a delay of 0.5 s the journal is read at once, at 0.25 s and at 0.55 s. Off has its one line
// from the first and must still have just that one at the end; the others get theirs only between
// the last two readings.
TEST(AdNetwork, LoadOutcomeFollowsTheFillAfterTheDelayInRealTime) {
  for (const FillCase& c : {FillCase{Network::Fill::Fill, "loaded", false},
                            FillCase{Network::Fill::Fail, "failed: No fill", false},
                            FillCase{Network::Fill::Off, "failed: Ads are off", true}}) {
    SCOPED_TRACE(c.outcome);
    Harness h;
    h.world.SetTimeScale(0);  // a paused game still gets its ads
    ads::NetworkOf(h.world).Configure(c.fill, 0.5f);
    Journal j;
    ads::InterstitialAd ad(ads::NetworkOf(h.world), std::string(kUnit));
    Watch(ad, j);
    ad.LoadAd({});
    EXPECT_EQ(j, c.atOnce ? Journal{c.outcome} : Journal{});

    h.StepSeconds(0.25);
    EXPECT_EQ(j.size(), c.atOnce ? 1u : 0u);
    h.StepSeconds(0.3);
    EXPECT_EQ(j, Journal{c.outcome});
    EXPECT_EQ(ad.IsLoaded(), c.fill == Network::Fill::Fill);
    EXPECT_EQ(ads::NetworkOf(h.world).PendingLoads(), 0u);
  }
}

TEST(AdNetwork, OnlyWellFormedUnitIdsLoad) {
  struct Case {
    std::string id;
    bool valid;
  };
  // Two good ids, then one fault at a time: another prefix, 15 digits before the slash instead of
  // 16, 11 after it instead of 10, no slash, the letter l among the digits, and an empty string.
  for (const Case& c :
       {Case{std::string(kUnit), true}, Case{std::string(ads::kSampleRewardedVideoUnit), true},
        Case{"ca-app-pub-1234567890123456/1234567890", false},
        Case{"sim-app-pub-123456789012345/1234567890", false},
        Case{"sim-app-pub-1234567890123456/12345678901", false},
        Case{"sim-app-pub-12345678901234561234567890", false},
        Case{"sim-app-pub-1234567890l23456/1234567890", false}, Case{"", false}}) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(ads::IsUnitId(c.id), c.valid);
    Harness h;
    Journal j;
    ads::BannerView banner(ads::NetworkOf(h.world), c.id, ads::AdSize{1080, 169},
                           ads::AdPosition::Top);
    Watch(banner, j);
    banner.LoadAd({});
    if (c.valid) {
      // A good id leaves a load waiting, so no outcome is in yet; a bad one fails inside LoadAd,
      // with no step taken.
      EXPECT_EQ(ads::NetworkOf(h.world).PendingLoads(), 1u);
    } else {
      ASSERT_EQ(j.size(), 1u);
      EXPECT_EQ(j[0].rfind("failed: Invalid ad unit id '" + c.id + "'", 0), 0u) << j[0];
    }
  }
}

// Follows one banner through its life. The placeholder is an object in the world, so each change
// is followed by a step before objects are counted, and its box has to match the size asked for.
TEST(AdNetwork, BannerPlaceholderFollowsLoadHideShowAndDestroy) {
  Harness h;
  h.world.RegisterScene("Next", [](World&) {});
  const ads::AdSize size = ads::AdSize::AnchoredAdaptiveBannerPortrait(1080);
  EXPECT_EQ(size.width, 1080);
  EXPECT_GE(size.height, 50);
  ads::BannerView banner(ads::NetworkOf(h.world), std::string(kUnit), size, ads::AdPosition::Top);
  banner.LoadAd({});
  h.Step();
  EXPECT_FALSE(h.world.Find(ads::kBannerObject)) << "shown before it loaded";

  h.StepSeconds(1);
  ASSERT_TRUE(banner.IsVisible());
  ObjectRef placeholder = h.world.Find(ads::kBannerObject);
  ASSERT_TRUE(placeholder);
  const Image& image = *placeholder->Get<Image>();
  EXPECT_EQ(image.rect.layer, ads::kAdLayer);
  const ScreenBox box = Place(image.rect, h.world.ScreenSize());
  EXPECT_FLOAT_EQ(box.y, 0);
  EXPECT_FLOAT_EQ(box.w, 1080);
  EXPECT_FLOAT_EQ(box.h, static_cast<float>(size.height));
  EXPECT_EQ(placeholder->Get<Text>()->text, "Ad");

  // Replaces the scene by an empty one, so a banner still there must have been kept across the
  // load.
  h.world.LoadScene("Next");
  h.Step();
  EXPECT_EQ(h.CountNamed(ads::kBannerObject), 1) << "a scene load took the banner";

  banner.Hide();
  h.Step();
  EXPECT_FALSE(banner.IsVisible());
  EXPECT_EQ(h.CountNamed(ads::kBannerObject), 0);
  banner.Show();
  h.Step();
  EXPECT_EQ(h.CountNamed(ads::kBannerObject), 1);

  // Destroy is final: the Show and LoadAd after it must bring back no placeholder and start no
  // load.
  banner.Destroy();
  banner.Show();
  banner.LoadAd({});
  h.Step();
  EXPECT_FALSE(banner.IsVisible());
  EXPECT_EQ(h.CountNamed(ads::kBannerObject), 0);
  EXPECT_EQ(ads::NetworkOf(h.world).PendingLoads(), 0u);
}

// Hide comes before there is anything to hide and has to be remembered until the load ends.
TEST(AdNetwork, BannerHiddenWhileLoadingStaysHidden) {
  Harness h;
  ads::BannerView banner(ads::NetworkOf(h.world), std::string(kUnit), ads::AdSize{1080, 169},
                         ads::AdPosition::Top);
  banner.LoadAd({});
  banner.Hide();
  h.StepSeconds(1.5);
  EXPECT_FALSE(banner.IsVisible());
  EXPECT_EQ(h.CountNamed(ads::kBannerObject), 0);
}

// The same point is tapped twice, under the ad and after it; only the second tap may reach the
// button below. A scene load in between must leave the ad open.
TEST(AdNetwork, InterstitialCoversTheGameUntilAdCloseIsPressed) {
  Harness h;
  h.world.RegisterScene("Next", [](World&) {});
  int gameClicks = 0;
  h.Build([&](World& w) {
    ObjectRef o = w.Create("Game button");
    o->Add<Button>(UiRect{.anchor = {0.5f, 0.5f}, .offset = {}, .size = {400, 400}, .layer = 0},
                   [&gameClicks] { ++gameClicks; });
    // Kept across the scene load further down, or the last tap would find no button.
    w.KeepOnLoad(o);
    return o;
  });
  Journal j;
  ads::InterstitialAd ad(ads::NetworkOf(h.world), std::string(kUnit));
  Watch(ad, j);
  ad.LoadAd({});
  h.StepSeconds(1.1);
  ASSERT_TRUE(ad.IsLoaded());

  ad.Show();
  ad.Show();  // a shown ad is used up
  EXPECT_EQ(j, (Journal{"loaded", "opening"}));
  EXPECT_FALSE(ad.IsLoaded());
  EXPECT_TRUE(ads::NetworkOf(h.world).FullScreenOpen());
  h.Step();

  const Vec2 centre{540, 960};
  Tap(h, centre);
  EXPECT_EQ(gameClicks, 0) << "a press went through the ad";

  h.world.LoadScene("Next");
  h.Step();
  ASSERT_TRUE(h.world.Find(ads::kFullScreenObject)) << "a scene load took the ad";
  ObjectRef close = h.world.Find(ads::kCloseObject);
  ASSERT_TRUE(close);
  const ScreenBox closeBox = Place(close->Get<Button>()->rect, h.world.ScreenSize());
  EXPECT_GE(closeBox.w, 150);
  EXPECT_GT(closeBox.x, 540);
  EXPECT_LT(closeBox.y, 200);

  Tap(h, CentreOf(h, ads::kCloseObject));
  EXPECT_EQ(j, (Journal{"loaded", "opening", "closed"}));
  EXPECT_FALSE(ads::NetworkOf(h.world).FullScreenOpen());
  EXPECT_EQ(h.CountNamed(ads::kFullScreenObject), 0);
  EXPECT_EQ(h.CountNamed(ads::kCloseObject), 0);
  h.Step();
  Tap(h, centre);
  EXPECT_EQ(gameClicks, 1);
}

// A watched run whose player had a full-screen ad open gets one without an ad behind it: it holds
// the game and takes presses as any other, until its close mark is pressed.
TEST(AdNetwork, AStandInHoldsTheGameUntilItsCloseMarkIsPressed) {
  Harness h;
  int gameClicks = 0;
  h.Build([&](World& w) {
    ObjectRef o = w.Create("Game button");
    o->Add<Button>(UiRect{.anchor = {0.5f, 0.5f}, .offset = {}, .size = {400, 400}},
                   [&gameClicks] { ++gameClicks; });
    return o;
  });
  h.Step();
  ASSERT_TRUE(ads::NetworkOf(h.world).OpenStandIn());
  EXPECT_FALSE(ads::NetworkOf(h.world).OpenStandIn()) << "one full-screen ad at a time";
  EXPECT_TRUE(h.world.ClockHeld());
  const double before = h.world.GameSeconds();
  // Thirty frames pass, yet the game's seconds must come out exactly equal, since a held clock
  // adds nothing.
  h.Step(30);
  EXPECT_EQ(h.world.GameSeconds(), before);
  Tap(h, {540, 960});
  EXPECT_EQ(gameClicks, 0) << "a press went through the stand-in";

  Tap(h, CentreOf(h, ads::kCloseObject));
  EXPECT_FALSE(ads::NetworkOf(h.world).FullScreenOpen());
  EXPECT_EQ(h.CountNamed(ads::kFullScreenObject), 0);
  h.Step();
  EXPECT_GT(h.world.GameSeconds(), before);
  Tap(h, {540, 960});
  EXPECT_EQ(gameClicks, 1);
  // And again, once the first is gone.
  EXPECT_TRUE(ads::NetworkOf(h.world).OpenStandIn());
}

// Both orders are tried because order of creation decides only within a layer; the close mark has
// to win by its layer in each.
TEST(AdNetwork, CloseMarkLiesAboveATopBannerWhicheverWasMadeFirst) {
  struct Case {
    const char* label;
    bool bannerFirst;
  };
  // The way home from a level shows the interstitial first and the banner after it.
  for (const Case& c :
       {Case{"banner, then the ad", true}, Case{"the ad, then the banner", false}}) {
    SCOPED_TRACE(c.label);
    Harness h;
    Network& net = ads::NetworkOf(h.world);
    ads::BannerView banner(net, std::string(kUnit),
                           ads::AdSize::AnchoredAdaptiveBannerPortrait(1080), ads::AdPosition::Top);
    ads::InterstitialAd ad(net, std::string(kUnit));
    Journal j;
    Watch(ad, j);
    // Hidden while it loads, the banner gets its object only at Show, which comes after the ad's
    // own.
    if (!c.bannerFirst) banner.Hide();
    banner.LoadAd({});
    ad.LoadAd({});
    h.StepSeconds(1.1);
    ASSERT_TRUE(ad.IsLoaded());
    ad.Show();
    if (!c.bannerFirst) banner.Show();
    ObjectRef bannerObject = h.world.Find(ads::kBannerObject);
    ASSERT_TRUE(bannerObject);
    // A real banner takes presses of its own.
    int bannerClicks = 0;
    const UiRect bannerRect = bannerObject->Get<Image>()->rect;
    // With the banner's own rectangle and layer, so that it competes for the press at the close
    // mark.
    bannerObject->Add<Button>(bannerRect, [&bannerClicks] { ++bannerClicks; });
    h.Step();

    const Vec2 at = CentreOf(h, ads::kCloseObject);
    ASSERT_TRUE(Place(bannerRect, h.world.ScreenSize()).Contains(at)) << "no overlap to test";
    const Component* top = TopControlAt(h, at);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->Object().Name(), ads::kCloseObject) << "drawn on top: " << top->Object().Name();
    const Component* body = TopControlAt(h, {540, 100});
    ASSERT_TRUE(body);
    EXPECT_EQ(body->Object().Name(), ads::kFullScreenObject) << "the ad covers the banner";

    const Image& mark = *h.world.Find(ads::kCloseObject)->Get<Image>();
    EXPECT_GE(mark.rect.size.x, 120);
    EXPECT_GE(mark.rect.size.y, 120);
    const std::optional<std::filesystem::path> assets = FindAssetDir();
    ASSERT_TRUE(assets);
    EXPECT_TRUE(std::filesystem::exists(*assets / (mark.sprite + ".svg"))) << mark.sprite;

    Tap(h, at);
    EXPECT_FALSE(net.FullScreenOpen());
    EXPECT_EQ(j.back(), "closed");
    EXPECT_EQ(bannerClicks, 0) << "the press went to the banner under the close mark";
  }
}

// Sums the frame time it is given, as the game's own components do.
class FrameTimeSum : public Component {
 public:
  void Update() override { seconds += DeltaTime(); }
  double seconds = 0;
};

// Runs each case for both kinds of ad. The ad holds the clock apart from the time scale, so the
// scale stays the game's own to read and to set: pausing under the ad (1, then 0) leaves 0 after
// it, resuming (0, then 1) leaves 1.
TEST(AdNetwork, GameTimeStandsStillWhileAFullScreenAdIsOpen) {
  struct Case {
    const char* label;
    float before;                 // the game's time scale as the ad opens
    std::optional<float> during;  // set while it is open (a shortcut key reaches the pause button)
    float after;                  // the scale game time runs at once the ad is closed
  };
  const std::vector<Case> cases = {
      {"running", 1, {}, 1},
      {"paused", 0, {}, 0},
      {"slow motion", 0.5f, {}, 0.5f},
      {"paused under the ad", 1, 0, 0},
      {"resumed under the ad", 0, 1, 1},
  };
  for (const bool rewarded : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(rewarded ? "rewarded video, " : "interstitial, ") + c.label);
      Harness h;
      FrameTimeSum* sum = nullptr;
      h.Build([&](World& w) {
        ObjectRef o = w.Create("Clock");
        sum = &o->Add<FrameTimeSum>();
        return o;
      });
      ObjectRef timed = h.Build([](World& w) { return w.Create("Timed"); });
      ads::InterstitialAd interstitial(ads::NetworkOf(h.world), std::string(kUnit));
      ads::RewardBasedVideoAd& video = ads::NetworkOf(h.world).RewardBasedVideo();
      h.world.SetTimeScale(c.before);
      if (rewarded)
        video.LoadAd({}, std::string(kUnit));
      else
        interstitial.LoadAd({});
      // The load ends even at scale 0, as it counts real time.
      h.StepSeconds(1.1);
      if (rewarded)
        video.Show();
      else
        interstitial.Show();
      ASSERT_TRUE(ads::NetworkOf(h.world).FullScreenOpen());
      EXPECT_TRUE(h.world.ClockHeld());

      const double clock = h.world.GameSeconds();
      const double summed = sum->seconds;
      // Due after 0.5 s of game time. Two real seconds pass under the ad, so the object would be
      // gone if the removal counted real time.
      h.world.Remove(timed, 0.5f);
      if (c.during) h.world.SetTimeScale(*c.during);
      h.StepSeconds(2);
      EXPECT_EQ(h.world.GameSeconds(), clock);
      EXPECT_EQ(sum->seconds, summed);
      EXPECT_EQ(h.world.DeltaTime(), 0);
      EXPECT_TRUE(timed) << "a timed removal ran under the ad";
      EXPECT_EQ(h.world.TimeScale(), c.during.value_or(c.before)) << "the ad set the game's scale";

      Tap(h, CentreOf(h, ads::kCloseObject));
      ASSERT_FALSE(ads::NetworkOf(h.world).FullScreenOpen());
      EXPECT_FALSE(h.world.ClockHeld());
      EXPECT_EQ(h.world.TimeScale(), c.after);
      EXPECT_EQ(h.world.EffectiveTimeScale(), c.after);
      const double closed = h.world.GameSeconds();
      const double summedBeforeClose = sum->seconds;
      h.StepSeconds(1.5);
      // 1.5 s at the scale left behind: 1.5 for 1, 0.75 for 0.5, 0 for 0. The tolerance takes in
      // the rounding of summed frames.
      EXPECT_NEAR(h.world.GameSeconds() - closed, 1.5 * c.after, 1e-3);
      EXPECT_NEAR(sum->seconds - summedBeforeClose, 1.5 * c.after, 1e-3);
      // Both 1.5 and 0.75 are past the 0.5 s due, so `timed` is empty; at scale 0 it still refers
      // to its object.
      EXPECT_EQ(static_cast<bool>(timed), c.after == 0) << "0.5 s of game time has gone, or none";
    }
  }
}

// The reward falls between 0.5 s and 1.5 s of showing: closing at 0.5 s gives none, and at 1.5 s
// it has come before the close.
TEST(AdNetwork, RewardedVideoRewardsOnlyWhenWatchedToTheEnd) {
  struct Case {
    double openSeconds;
    Journal events;
  };
  for (const Case& c : {Case{0.5, {"opening", "started", "closed"}},
                        Case{1.5, {"opening", "started", "rewarded 10 coins", "closed"}}}) {
    SCOPED_TRACE(c.openSeconds);
    Harness h;
    Journal j;
    ads::RewardBasedVideoAd& video = ads::RewardBasedVideoAd::Instance(ads::NetworkOf(h.world));
    EXPECT_EQ(&video, &ads::NetworkOf(h.world).RewardBasedVideo());
    video.LoadAd({}, std::string(ads::kSampleRewardedVideoUnit));
    h.StepSeconds(1.1);
    ASSERT_TRUE(video.IsLoaded());
    // Watched only after the load, so "loaded" is not in the journal.
    Watch(video, j);
    video.Show();
    h.StepSeconds(c.openSeconds);
    ads::NetworkOf(h.world).CloseFullScreen();
    EXPECT_EQ(j, c.events);
    EXPECT_FALSE(video.IsLoaded());
  }
}

TEST(AdNetwork, DroppedAdsHearNothingMore) {
  Harness h;
  Network& net = ads::NetworkOf(h.world);
  Journal j;
  auto loading = std::make_unique<ads::InterstitialAd>(net, std::string(kUnit));
  Watch(*loading, j);
  loading->LoadAd({});
  loading.reset();
  EXPECT_EQ(net.PendingLoads(), 0u);

  // One dropped while open takes its placeholder along.
  auto open = std::make_unique<ads::InterstitialAd>(net, std::string(kUnit));
  open->LoadAd({});
  h.StepSeconds(1.1);
  open->Show();
  h.Step();
  open.reset();
  EXPECT_FALSE(net.FullScreenOpen());
  h.Step(2);
  EXPECT_EQ(h.CountNamed(ads::kFullScreenObject), 0);
  EXPECT_EQ(h.CountNamed(ads::kCloseObject), 0);
  // Only the first ad was watched. Its delay ran out during the 1.1 s above, so a request that
  // lived on would have written "loaded".
  EXPECT_EQ(j, Journal{});
}

// Closing fires handlers in order, and the first destroys the ad, and its events, in the middle of
// that. Later handlers must then stay silent and nothing of the ad may be touched.
TEST(AdNetwork, HandlerMayDropTheAdItListensTo) {
  Harness h;
  Journal j;
  auto ad = std::make_unique<ads::InterstitialAd>(ads::NetworkOf(h.world), std::string(kUnit));
  ad->OnAdClosed += [&] {
    // Before the reset, so that nothing captured is used once the ad is gone.
    j.push_back("first");
    ad.reset();
  };
  ad->OnAdClosed += [&] { j.push_back("second"); };
  ad->LoadAd({});
  h.StepSeconds(1.1);
  ad->Show();
  ads::NetworkOf(h.world).CloseFullScreen();
  EXPECT_EQ(j, Journal{"first"});
  EXPECT_FALSE(ad);
}

// Completion is reported in a later update, not inside Initialize, and once: three steps still
// give 1.
TEST(AdNetwork, InitialisationCompletesOnTheNextUpdate) {
  Harness h;
  int completed = 0;
  ads::Initialize(ads::NetworkOf(h.world), [&completed] { ++completed; });
  EXPECT_FALSE(ads::NetworkOf(h.world).Initialized());
  h.Step(3);
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(ads::NetworkOf(h.world).Initialized());
}

}  // namespace
}  // namespace sw::test

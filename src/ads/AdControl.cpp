/*
 * Runs the game's ads from one component that stays alive across scene loads. Created claims the
 * static handle, sets up the network and puts the banner up; Start asks for the first
 * interstitial, and closing one asks for the next. The rewarded video is the network's shared
 * object: RewardAdEvent attaches its handlers and RequestRewardBasedVideo begins its loads.
 * Results come back as events, which the handlers write to the log, the two for closing also
 * starting a new load.
 */
#include "ads/AdControl.h"

#include <sstream>
#include <string>

#include "ads/AdNetwork.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"

namespace sw {

template <class... Args>
std::function<void(const Args&...)> AdControl::Listen(void (AdControl::*handler)(const Args&...)) {
  // The function holds a Ref instead of a plain pointer and looks the controller up at each call,
  // so an event raised after its removal finds nothing to call.
  return [self = MakeRef(*this), handler](const Args&... args) {
    if (AdControl* c = self.Get()) (c->*handler)(args...);
  };
}

template <class Ad>
void AdControl::ListenTo(Ad& ad) {
  ad.OnAdLoaded += Listen(&AdControl::HandleOnAdLoaded);
  ad.OnAdFailedToLoad += Listen(&AdControl::HandleOnAdFailedToLoad);
  ad.OnAdOpening += Listen(&AdControl::HandleOnAdOpened);
  ad.OnAdClosed += Listen(&AdControl::HandleOnAdClosed);
  ad.OnAdLeavingApplication += Listen(&AdControl::HandleOnAdLeavingApplication);
}

AdControl::~AdControl() {
  // A static handle must not outlive the world it points into.
  if (control.Object() == Self()) control.Reset();
}

void AdControl::Created() {
  // The first controller wins: when `control` is already live, this one removes its whole object
  // and leaves `rewardBasedVideo` null, which the reward methods check for.
  if (control) {
    GetWorld().Remove(Self());
    return;
  }
  control = MakeRef(*this);
  GetWorld().KeepOnLoad(Self());
  InitializeAds();
  rewardBasedVideo = &ads::RewardBasedVideoAd::Instance(ads::NetworkOf(GetWorld()));
  ShowBannerAD();
}

void AdControl::Start() {
  // A second controller made by a scene load removes itself in Created but still starts before
  // it goes; it must not load anything.
  if (control.Get() != this) return;
  loadZorbixAd();
}

void AdControl::InitializeAds() {
  ads::Initialize(ads::NetworkOf(GetWorld()), [] {});
  // Logged as soon as the request is queued; the empty callback itself runs in the network's next
  // Update.
  Write("Ads initialised");
}

void AdControl::ShowBannerAD() {
  const ads::AdSize size = ads::AdSize::AnchoredAdaptiveBannerPortrait(GetWorld().ScreenSize().x);
  bannerView = std::make_unique<ads::BannerView>(ads::NetworkOf(GetWorld()), units.banner, size,
                                                 ads::AdPosition::Top);
  // Handlers go on before LoadAd, since a malformed unit id or a network with its fill off reports
  // the failure inside that call.
  ListenTo(*bannerView);
  bannerView->LoadAd(ads::AdRequest{});
}

void AdControl::RemoveBannerAD() {
  // Destroy is final for this banner though the pointer stays set; ShowBannerAD brings one back by
  // making a new BannerView.
  if (bannerView) bannerView->Destroy();
}

void AdControl::loadZorbixAd() {
  // The previous interstitial goes with its handlers: nothing it still had coming reaches us.
  interstitial =
      std::make_unique<ads::InterstitialAd>(ads::NetworkOf(GetWorld()), units.interstitial);
  ListenTo(*interstitial);
  interstitial->LoadAd(ads::AdRequest{});
}

// An interstitial that is not ready shows nothing this time. The fallback load replaces the ad
// object, which cancels a request still in flight, so its delay starts over.
void AdControl::showZorbixAd() {
  if (interstitial && interstitial->IsLoaded())
    interstitial->Show();
  else
    loadZorbixAd();
}

// The video has started and rewarded events that ListenTo does not attach, so it gets its own set
// of handlers. Until this has run, closing the video requests no further one, as that happens in
// HandleRewardBasedVideoClosed.
void AdControl::RewardAdEvent() {
  if (!rewardBasedVideo) return;
  rewardBasedVideo->OnAdLoaded += Listen(&AdControl::HandleRewardBasedVideoLoaded);
  rewardBasedVideo->OnAdFailedToLoad += Listen(&AdControl::HandleRewardBasedVideoFailedToLoad);
  rewardBasedVideo->OnAdOpening += Listen(&AdControl::HandleRewardBasedVideoOpened);
  rewardBasedVideo->OnAdStarted += Listen(&AdControl::HandleRewardBasedVideoStarted);
  rewardBasedVideo->OnAdRewarded += Listen(&AdControl::HandleRewardBasedVideoRewarded);
  rewardBasedVideo->OnAdClosed += Listen(&AdControl::HandleRewardBasedVideoClosed);
  rewardBasedVideo->OnAdLeavingApplication +=
      Listen(&AdControl::HandleRewardBasedVideoLeftApplication);
}

void AdControl::RequestRewardBasedVideo() {
  if (rewardBasedVideo) rewardBasedVideo->LoadAd(ads::AdRequest{}, units.rewarded);
}

void AdControl::showRewardedAd() {
  if (rewardBasedVideo && rewardBasedVideo->IsLoaded()) rewardBasedVideo->Show();
}

// --- handlers ----------------------------------------------------------------------------------

void AdControl::HandleOnAdLoaded() {
  Write("HandleAdLoaded event received");
}

void AdControl::HandleOnAdFailedToLoad(const ads::AdFailedToLoadEventArgs& args) {
  Write("HandleFailedToReceiveAd event received with message: " + args.Message);
}

void AdControl::HandleOnAdOpened() {
  Write("HandleAdOpened event received");
}

void AdControl::HandleOnAdClosed() {
  Write("HandleAdClosed event received");
  loadZorbixAd();
}

void AdControl::HandleOnAdLeavingApplication() {
  Write("HandleAdLeavingApplication event received");
}

void AdControl::HandleRewardBasedVideoLoaded() {
  Write("HandleRewardBasedVideoLoaded event received");
}

void AdControl::HandleRewardBasedVideoFailedToLoad(const ads::AdFailedToLoadEventArgs& args) {
  Write("HandleRewardBasedVideoFailedToLoad event received with message: " + args.Message);
}

void AdControl::HandleRewardBasedVideoOpened() {
  Write("HandleRewardBasedVideoOpened event received");
}

void AdControl::HandleRewardBasedVideoStarted() {
  Write("HandleRewardBasedVideoStarted event received");
}

void AdControl::HandleRewardBasedVideoRewarded(const ads::Reward& args) {
  std::ostringstream amount;  // general form: 10, 2.5
  amount << args.Amount;
  Write("HandleRewardBasedVideoRewarded event received for " + amount.str() + " " + args.Type);
}

void AdControl::HandleRewardBasedVideoClosed() {
  Write("HandleRewardBasedVideoClosed event received");
  RequestRewardBasedVideo();
}

void AdControl::HandleRewardBasedVideoLeftApplication() {
  Write("HandleRewardBasedVideoLeftApplication event received");
}

void AdControl::Write(const std::string& line) {
  GetWorld().GetLog().Debug(line);
}

}  // namespace sw

#pragma once

#include <functional>
#include <memory>

#include "ads/AdNetwork.h"
#include "ads/AdUnits.h"
#include "platform/Component.h"
#include "platform/Handle.h"

namespace sw {

// The game's one ad controller: the banner, an interstitial kept loading for the way out of a
// level, and the rewarded video. It survives scene loads; the rest of the game reaches it only
// through `control`.
class AdControl : public Component {
 public:
  // The live controller, or empty. Reads empty once that controller's object is gone.
  static inline Ref<AdControl> control;

  std::unique_ptr<ads::BannerView> bannerView;
  std::unique_ptr<ads::InterstitialAd> interstitial;
  ads::RewardBasedVideoAd* rewardBasedVideo = nullptr;  // the network's own, as long as the world
  AdUnits units = DefaultAdUnits();

  ~AdControl() override;

  void Created() override;
  void Start() override;

  void ShowBannerAD();
  void RemoveBannerAD();
  void loadZorbixAd();
  void showZorbixAd();
  void RewardAdEvent();
  void RequestRewardBasedVideo();
  void showRewardedAd();

  void HandleOnAdLoaded();
  void HandleOnAdFailedToLoad(const ads::AdFailedToLoadEventArgs& args);
  void HandleOnAdOpened();
  void HandleOnAdClosed();
  void HandleOnAdLeavingApplication();

  void HandleRewardBasedVideoLoaded();
  void HandleRewardBasedVideoFailedToLoad(const ads::AdFailedToLoadEventArgs& args);
  void HandleRewardBasedVideoOpened();
  void HandleRewardBasedVideoStarted();
  void HandleRewardBasedVideoRewarded(const ads::Reward& args);
  void HandleRewardBasedVideoClosed();
  void HandleRewardBasedVideoLeftApplication();

 private:
  void InitializeAds();
  void Write(const std::string& line);
  // A handler that does nothing once this controller is gone: the rewarded video outlives it.
  template <class... Args>
  std::function<void(const Args&...)> Listen(void (AdControl::*handler)(const Args&...));
  // The five handlers the banner and the interstitial share, in the order they are registered.
  template <class Ad>
  void ListenTo(Ad& ad);
};

}  // namespace sw

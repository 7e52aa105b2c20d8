#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ClockHold.h"
#include "platform/Handle.h"
#include "platform/Ui.h"

namespace sw {
class World;
}

// The advertising SDK as a mobile game sees it: banner, interstitial and rewarded video ads that
// load, show and report through events. Behind it sits a simulated ad network that never touches
// the real one: loads succeed or fail after a set delay, and shown ads are plain placeholder
// controls in the world, drawn by the backend like any other UI.
namespace sw::ads {

struct AdRequest {};

struct AdFailedToLoadEventArgs {
  std::string Message;
};

struct Reward {
  double Amount = 0;
  std::string Type;
};

// A multicast event. A handler may destroy the event's owner: the handlers after it in the same
// invocation are then skipped.
template <class... Args>
class Event {
 public:
  using Handler = std::function<void(const Args&...)>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  ~Event() { list_->live = false; }

  Event& operator+=(Handler handler) {
    list_->handlers.push_back(std::move(handler));
    return *this;
  }

  void Invoke(const Args&... args) const {
    const std::shared_ptr<List> list = list_;
    const std::size_t count = list->handlers.size();  // handlers added now wait for the next one
    for (std::size_t i = 0; i < count && list->live; ++i) {
      const Handler handler = list->handlers[i];
      if (handler) handler(args...);
    }
  }

  std::size_t HandlerCount() const { return list_->handlers.size(); }

 private:
  struct List {
    std::vector<Handler> handlers;
    bool live = true;
  };
  std::shared_ptr<List> list_ = std::make_shared<List>();
};

enum class AdPosition { Top, Bottom };

// In screen pixels.
struct AdSize {
  int width = 0;
  int height = 0;
  // Full width; the height of a standard 320 x 50 banner scaled to that width, at least 50.
  static AdSize AnchoredAdaptiveBannerPortrait(float screenWidthPixels);
};

// Unit ids read "sim-app-pub-<16-digit publisher>/<10-digit unit>".
inline constexpr std::string_view kUnitPrefix = "sim-app-pub-";
bool IsUnitId(std::string_view unitId);
// The network's own sample unit for rewarded video, open to every app.
inline constexpr std::string_view kSampleRewardedVideoUnit =
    "sim-app-pub-7425019386620451/5194070283";

// Names of the placeholder objects the network keeps in the world.
inline constexpr std::string_view kBannerObject = "Ad-banner";
inline constexpr std::string_view kFullScreenObject = "Ad-fullscreen";
inline constexpr std::string_view kCloseObject = "Ad-close";

// Ads lie over the game's own controls, which stay below this layer.
inline constexpr int kAdLayer = 1000;
// A full-screen ad covers everything, the banner included, whichever was made first; its close
// mark lies above the rest of it, for the eye and for presses alike.
inline constexpr int kFullScreenAdLayer = kAdLayer + 10;
inline constexpr int kAdCloseLayer = kFullScreenAdLayer + 1;
// The close mark's picture: a dark round badge with a white ring and a white cross, clear on the
// dark ad and on a light banner.
inline constexpr std::string_view kCloseSprite = "ad-close";

inline constexpr std::string_view kOffMessage = "Ads are off";
inline constexpr std::string_view kNoFillMessage = "No fill";

// What the simulated network answers to every load.
enum class Fill {
  Fill,  // every load succeeds after the delay
  Fail,  // every load fails after the delay with "No fill"
  Off,   // every load fails at once with "Ads are off"
};

class Network;

// What the network knows of one ad: its unit and the hooks through which it hears back. An ad
// unregisters when it is destroyed, so a dropped ad hears nothing more.
class AdObject {
 public:
  AdObject(const AdObject&) = delete;
  AdObject& operator=(const AdObject&) = delete;
  virtual ~AdObject();

  const std::string& UnitId() const { return unitId_; }

 protected:
  AdObject(Network& network, std::string unitId);

  Network& network_;
  std::string unitId_;
  bool loaded_ = false;
  bool destroyed_ = false;

 private:
  friend class Network;
  // Null on success. Called last in the network's own call: the ad may be gone when it returns.
  virtual void LoadFinished(const AdFailedToLoadEventArgs* failure) = 0;
  virtual void FullScreenClosed(bool /*watched*/) {}
};

class BannerView : public AdObject {
 public:
  BannerView(Network& network, std::string unitId, AdSize size, AdPosition position);
  ~BannerView() override;

  Event<> OnAdLoaded;
  Event<AdFailedToLoadEventArgs> OnAdFailedToLoad;
  Event<> OnAdOpening;
  Event<> OnAdClosed;
  Event<> OnAdLeavingApplication;

  void LoadAd(const AdRequest& request);
  // A banner shows by itself once loaded; Hide keeps it hidden until Show, even across loads.
  void Show();
  void Hide();
  // Removes the banner for good: later calls do nothing.
  void Destroy();
  bool IsVisible() const { return loaded_ && wanted_ && !destroyed_; }

  AdSize Size() const { return size_; }
  AdPosition Position() const { return position_; }

 private:
  void LoadFinished(const AdFailedToLoadEventArgs* failure) override;
  void Refresh();

  AdSize size_;
  AdPosition position_;
  bool wanted_ = true;
  ObjectRef placeholder_;
};

class InterstitialAd : public AdObject {
 public:
  InterstitialAd(Network& network, std::string unitId);
  ~InterstitialAd() override;

  Event<> OnAdLoaded;
  Event<AdFailedToLoadEventArgs> OnAdFailedToLoad;
  Event<> OnAdOpening;
  Event<> OnAdClosed;
  Event<> OnAdLeavingApplication;

  void LoadAd(const AdRequest& request);
  // A loaded ad is shown once; it is no longer loaded afterwards.
  bool IsLoaded() const { return loaded_; }
  void Show();
  void Destroy();

 private:
  void LoadFinished(const AdFailedToLoadEventArgs* failure) override;
  void FullScreenClosed(bool watched) override;
};

// One per network, for the life of the world.
class RewardBasedVideoAd : public AdObject {
 public:
  static RewardBasedVideoAd& Instance(Network& network);

  Event<> OnAdLoaded;
  Event<AdFailedToLoadEventArgs> OnAdFailedToLoad;
  Event<> OnAdOpening;
  Event<> OnAdStarted;
  Event<Reward> OnAdRewarded;
  Event<> OnAdClosed;
  Event<> OnAdLeavingApplication;

  void LoadAd(const AdRequest& request, std::string unitId);
  bool IsLoaded() const { return loaded_; }
  void Show();

 private:
  friend class Network;
  explicit RewardBasedVideoAd(Network& network);
  void LoadFinished(const AdFailedToLoadEventArgs* failure) override;
  void FullScreenClosed(bool watched) override;
};

// Starts the SDK; `onComplete` runs on the network's next update.
void Initialize(Network& network, std::function<void()> onComplete);

// The simulated ad network of one world, its clock hold. It runs on real time: the world
// advances it once per frame whatever the time scale. While a full-screen ad is open the world's
// game time stands still (World::ClockHeld).
class Network final : public ClockHold {
 public:
  using Fill = ads::Fill;
  static constexpr float kDefaultLoadDelay = 1;
  // A rewarded video closed after this long open counts as watched to the end.
  static constexpr float kWatchedSeconds = 1;
  static constexpr double kRewardAmount = 10;
  static constexpr std::string_view kRewardType = "coins";

  explicit Network(World& world);
  Network(const Network&) = delete;
  Network& operator=(const Network&) = delete;
  ~Network() override;

  // Applies to loads requested from now on.
  void Configure(Fill fill, float loadDelaySeconds);
  Fill GetFill() const { return fill_; }
  float LoadDelay() const { return loadDelay_; }

  // Advances pending loads and the open full-screen ad; every load event fires from here, or at
  // once from the call that asked when the load cannot even start.
  void Update(float realSeconds);

  bool Initialized() const { return initialized_; }
  RewardBasedVideoAd& RewardBasedVideo();

  void Advance(float realSeconds) override { Update(realSeconds); }
  bool Holding() const override { return FullScreenOpen(); }

  // For tests and a debug menu.
  bool FullScreenOpen() const { return open_.owner != nullptr; }
  void CloseFullScreen();  // the same as pressing "Ad-close"
  // A full-screen placeholder with no ad behind it, for a run watched again where its player had
  // one open: it holds the game as any other does and closes at a press on "Ad-close". False
  // when a full-screen ad is open already.
  bool OpenStandIn();
  std::size_t PendingLoads() const { return pending_.size(); }

 private:
  friend class AdObject;
  friend class BannerView;
  friend class InterstitialAd;
  friend class RewardBasedVideoAd;
  friend void Initialize(Network&, std::function<void()>);

  struct Pending {
    AdObject* ad;
    float remaining;
    std::string failure;  // empty: the load fills
    std::uint64_t serial;
  };
  struct Open {
    AdObject* owner = nullptr;
    ObjectRef placeholder;
    float seconds = 0;
    bool rewarded = false;
  };

  void Request(AdObject& ad);
  void Cancel(const AdObject& ad);
  // Drops everything the ad has pending or open. From a destructor the world may be tearing down,
  // so the placeholder goes on the next update instead of now.
  void Forget(const AdObject& ad, bool fromDestructor);
  void Discard(ObjectRef& placeholder, bool fromDestructor);
  ObjectRef MakeBanner(AdSize size, AdPosition position);
  bool OpenFullScreen(AdObject& owner, bool rewarded);
  void FitFullScreen();

  World& world_;
  Fill fill_ = Fill::Fill;
  float loadDelay_ = kDefaultLoadDelay;
  std::vector<Pending> pending_;
  std::uint64_t nextSerial_ = 1;
  Open open_;
  std::vector<ObjectRef> discarded_;
  bool initialized_ = false;
  std::vector<std::function<void()>> onInitialized_;
  // Last: they unregister from the members above as they go.
  class StandIn;
  std::unique_ptr<StandIn> standIn_;
  std::unique_ptr<RewardBasedVideoAd> rewardBasedVideo_;
};

// The world's ad network, made on first use and set as the world's clock hold; the world keeps
// it until its objects, and the ads they hold, are gone.
Network& NetworkOf(World& world);

}  // namespace sw::ads

/*
 * Simulates an ad network inside a World, with timers for loads and plain UI objects for ads. A
 * load normally waits in the pending list until Update has counted it down in real seconds and
 * calls LoadFinished, which raises the ad's events. Banners place their own placeholder, while
 * interstitials and the rewarded video share one full-screen slot. The network keeps plain
 * pointers to ads, so an ad has itself forgotten when it is destroyed.
 */
#include "ads/AdNetwork.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>

#include "platform/GameObject.h"
#include "platform/Sprite.h"
#include "platform/Ui.h"
#include "platform/World.h"

namespace sw::ads {
namespace {

// Frame times summed in floats fall a hair short of whole seconds.
constexpr float kSlack = 1e-4f;

const Color kBannerColour{0.86f, 0.87f, 0.9f, 1};
const Color kBannerTextColour{0.25f, 0.27f, 0.32f, 1};
const Color kFullScreenColour{0.06f, 0.07f, 0.1f, 0.97f};

bool AllDigits(std::string_view s, std::size_t count) {
  return s.size() == count && std::all_of(s.begin(), s.end(), [](char c) {
           return std::isdigit(static_cast<unsigned char>(c));
         });
}

// Screen pixels to the reference pixels of a UiRect.
float ToReference(float pixels, const UiArea& area) { return pixels / UiScale(area); }

// The whole screen, the parts under a notch or a home bar too, though rects are laid out in the
// safe area between them.
UiRect FullScreenRect(const UiArea& area) {
  const Insets& in = area.insets;
  // The anchor is the safe area's centre, so the offset moves the rect back to the screen's: with
  // insets of 90 px on top and 30 below, that centre sits 30 px low and the offset is (30 - 90) /
  // 2 = -30 px before scaling.
  return UiRect{.anchor = {0.5f, 0.5f},
                .offset = {ToReference((in.right - in.left) / 2, area),
                           ToReference((in.bottom - in.top) / 2, area)},
                .size = {ToReference(area.screen.x, area), ToReference(area.screen.y, area)},
                .layer = kFullScreenAdLayer};
}

// A real adaptive banner grows with the width only up to a share of the screen's height; a
// landscape window would otherwise lose its top third to it.
constexpr float kBannerMaxHeightShare = 0.1f;

}  // namespace

// Keeps a 320 to 50 shape with a height of at least 50: a width of 540 gives 84.375, rounded to
// 84, while 200 gives 31 and is raised to 50. A negative width counts as 0. MakeBanner may still
// lower the height.
AdSize AdSize::AnchoredAdaptiveBannerPortrait(float screenWidthPixels) {
  const int width = std::max(0, static_cast<int>(std::lround(screenWidthPixels)));
  return {width, std::max(50, static_cast<int>(std::lround(width * 50.0 / 320.0)))};
}

bool IsUnitId(std::string_view id) {
  if (!id.starts_with(kUnitPrefix)) return false;
  id.remove_prefix(kUnitPrefix.size());
  const std::size_t slash = id.find('/');
  return slash != std::string_view::npos && AllDigits(id.substr(0, slash), 16) &&
         AllDigits(id.substr(slash + 1), 10);
}

// Only queues the callback; it runs in the next Update, even when the network was initialised long
// before.
void Initialize(Network& network, std::function<void()> onComplete) {
  network.onInitialized_.push_back(std::move(onComplete));
}

// --- ad objects --------------------------------------------------------------------------------

AdObject::AdObject(Network& network, std::string unitId)
    : network_(network), unitId_(std::move(unitId)) {}

AdObject::~AdObject() {
  network_.Forget(*this, true);
}

BannerView::BannerView(Network& network, std::string unitId, AdSize size, AdPosition position)
    : AdObject(network, std::move(unitId)), size_(size), position_(position) {}

BannerView::~BannerView() {
  network_.Discard(placeholder_, true);
}

void BannerView::LoadAd(const AdRequest&) {
  if (destroyed_) return;
  network_.Request(*this);
}

void BannerView::Show() {
  wanted_ = true;
  Refresh();
}

void BannerView::Hide() {
  wanted_ = false;
  Refresh();
}

void BannerView::Destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  network_.Forget(*this, false);
  Refresh();
}

// Brings the placeholder into line with IsVisible and does nothing when they already agree. Show,
// Hide, Destroy and LoadFinished call it after changing a flag.
void BannerView::Refresh() {
  if (IsVisible() && !placeholder_)
    placeholder_ = network_.MakeBanner(size_, position_);
  else if (!IsVisible() && placeholder_)
    network_.Discard(placeholder_, false);
}

void BannerView::LoadFinished(const AdFailedToLoadEventArgs* failure) {
  // A failed refresh keeps the banner that is up.
  if (failure) return OnAdFailedToLoad.Invoke(*failure);
  loaded_ = true;
  Refresh();
  OnAdLoaded.Invoke();
}

InterstitialAd::InterstitialAd(Network& network, std::string unitId)
    : AdObject(network, std::move(unitId)) {}

InterstitialAd::~InterstitialAd() = default;

void InterstitialAd::LoadAd(const AdRequest&) {
  if (destroyed_) return;
  loaded_ = false;
  network_.Request(*this);
}

void InterstitialAd::Show() {
  // OpenFullScreen is tested last because it acts. If another ad holds the screen it returns false
  // and `loaded_` stays set, so this one can be shown later; a success uses the load up.
  if (!loaded_ || destroyed_ || !network_.OpenFullScreen(*this, false)) return;
  loaded_ = false;
  OnAdOpening.Invoke();
}

void InterstitialAd::Destroy() {
  destroyed_ = true;
  loaded_ = false;
  network_.Forget(*this, false);
}

void InterstitialAd::LoadFinished(const AdFailedToLoadEventArgs* failure) {
  if (failure) return OnAdFailedToLoad.Invoke(*failure);
  loaded_ = true;
  OnAdLoaded.Invoke();
}

void InterstitialAd::FullScreenClosed(bool) {
  OnAdClosed.Invoke();
}

RewardBasedVideoAd& RewardBasedVideoAd::Instance(Network& network) {
  return network.RewardBasedVideo();
}

RewardBasedVideoAd::RewardBasedVideoAd(Network& network) : AdObject(network, "") {}

void RewardBasedVideoAd::LoadAd(const AdRequest&, std::string unitId) {
  // The shared video is made with an empty id, and Request checks `unitId_`, so the new id has to
  // be stored first.
  unitId_ = std::move(unitId);
  loaded_ = false;
  network_.Request(*this);
}

void RewardBasedVideoAd::Show() {
  if (!loaded_ || !network_.OpenFullScreen(*this, true)) return;
  loaded_ = false;
  OnAdOpening.Invoke();
  OnAdStarted.Invoke();
}

void RewardBasedVideoAd::LoadFinished(const AdFailedToLoadEventArgs* failure) {
  if (failure) return OnAdFailedToLoad.Invoke(*failure);
  loaded_ = true;
  OnAdLoaded.Invoke();
}

void RewardBasedVideoAd::FullScreenClosed(bool watched) {
  // The reward comes before the close, so a handler that loads the next video on closing runs
  // after it. A video cut short raises OnAdClosed alone.
  if (watched)
    OnAdRewarded.Invoke(Reward{Network::kRewardAmount, std::string(Network::kRewardType)});
  OnAdClosed.Invoke();
}

// --- the network -------------------------------------------------------------------------------

Network::Network(World& world) : world_(world) {}

// The owner of a stand-in placeholder: nothing to load, nothing to hear when it closes.
class Network::StandIn final : public AdObject {
 public:
  explicit StandIn(Network& network) : AdObject(network, "") {}

 private:
  void LoadFinished(const AdFailedToLoadEventArgs*) override {}
};

// Nothing is left in the world to tidy: it removes its objects before it lets go of the network.
Network::~Network() = default;

Network& NetworkOf(World& world) {
  // The world owns its network through the clock hold, so later calls find the same one here.
  if (auto* network = dynamic_cast<Network*>(world.GetClockHold())) return *network;
  auto made = std::make_unique<Network>(world);
  Network& network = *made;
  world.SetClockHold(std::move(made));
  return network;
}

bool Network::OpenStandIn() {
  if (!standIn_) standIn_ = std::make_unique<StandIn>(*this);
  return OpenFullScreen(*standIn_, false);
}

void Network::Configure(Fill fill, float loadDelaySeconds) {
  fill_ = fill;
  // Requests already pending keep the delay and outcome they were given. Even a delay of 0 waits
  // for an Update.
  loadDelay_ = std::max(0.0f, loadDelaySeconds);
}

RewardBasedVideoAd& Network::RewardBasedVideo() {
  if (!rewardBasedVideo_) rewardBasedVideo_.reset(new RewardBasedVideoAd(*this));
  return *rewardBasedVideo_;
}

void Network::Update(float realSeconds) {
  for (ObjectRef& placeholder : discarded_) world_.Remove(placeholder);
  discarded_.clear();

  if (!onInitialized_.empty()) {
    std::vector<std::function<void()>> callbacks;
    // Swapped out first, so a callback that calls Initialize again adds to a fresh list and waits
    // for the next update instead of growing the one being walked.
    callbacks.swap(onInitialized_);
    initialized_ = true;
    for (const auto& callback : callbacks)
      if (callback) callback();
  }

  if (open_.owner) {
    open_.seconds += realSeconds;
    FitFullScreen();
  }

  // Handlers may ask for new loads or drop ads; loads asked for now wait for the next update.
  const std::uint64_t last = nextSerial_ - 1;
  for (Pending& p : pending_) p.remaining -= realSeconds;
  for (;;) {
    // The search starts afresh after each result because handlers may add or cancel entries, which
    // would invalidate an iterator. The serial check ends the loop: with `nextSerial_` at 5,
    // `last` is 4, and an ad that reloads from its handler gets 5 and waits, even with no delay.
    auto due = std::find_if(pending_.begin(), pending_.end(), [last](const Pending& p) {
      return p.serial <= last && p.remaining <= kSlack;
    });
    if (due == pending_.end()) break;
    const Pending done = std::move(*due);
    pending_.erase(due);
    if (done.failure.empty()) {
      done.ad->LoadFinished(nullptr);
    } else {
      const AdFailedToLoadEventArgs args{done.failure};
      done.ad->LoadFinished(&args);
    }
  }
}

void Network::CloseFullScreen() {
  if (!open_.owner) return;
  const Open closing = open_;
  // The slot is cleared before FullScreenClosed so that a handler can open another full-screen ad
  // at once; with it still set, OpenFullScreen would refuse.
  open_ = {};
  world_.Remove(closing.placeholder);
  closing.owner->FullScreenClosed(closing.rewarded && closing.seconds >= kWatchedSeconds - kSlack);
}

// A bad id or Fill::Off is answered here, before LoadAd returns; other outcomes, a no-fill
// included, wait in `pending_`. In those two cases a failure handler that asked again at once
// would recurse without end.
void Network::Request(AdObject& ad) {
  Cancel(ad);  // a new request replaces the one in flight
  if (!IsUnitId(ad.unitId_)) {
    const AdFailedToLoadEventArgs args{"Invalid ad unit id '" + ad.unitId_ + "': expected " +
                                       std::string(kUnitPrefix) + "<16 digits>/<10 digits>"};
    return ad.LoadFinished(&args);
  }
  if (fill_ == Fill::Off) {
    const AdFailedToLoadEventArgs args{std::string(kOffMessage)};
    return ad.LoadFinished(&args);
  }
  pending_.push_back(
      {&ad, loadDelay_, fill_ == Fill::Fail ? std::string(kNoFillMessage) : "", nextSerial_++});
}

void Network::Cancel(const AdObject& ad) {
  std::erase_if(pending_, [&ad](const Pending& p) { return p.ad == &ad; });
}

// Drops both claims an ad can have on the network, its pending load and the full-screen slot. The
// owner gets no FullScreenClosed, so neither a reward nor a close event follows.
void Network::Forget(const AdObject& ad, bool fromDestructor) {
  Cancel(ad);
  if (open_.owner != &ad) return;
  Discard(open_.placeholder, fromDestructor);
  open_ = {};
}

void Network::Discard(ObjectRef& placeholder, bool fromDestructor) {
  // Checking the handle would read the world's table, which may be mid-teardown.
  if (fromDestructor) {
    if (placeholder.Id().generation != 0) discarded_.push_back(placeholder);
  } else {
    world_.Remove(placeholder);
  }
  placeholder.Reset();
}

ObjectRef Network::MakeBanner(AdSize size, AdPosition position) {
  const UiArea area = world_.Area();
  const Vec2 screen = area.screen;
  const bool top = position == AdPosition::Top;
  // The height is the smaller of the requested one and a tenth of the screen's, a limit that never
  // falls under 50: a 1920 by 1080 window asks for 300 and gets 108, while a 540 by 960 one asks
  // for 84 and keeps it, its limit being 96.
  const UiRect rect{.anchor = {0.5f, top ? 0.0f : 1.0f},
                    .offset = {},
                    .size = {ToReference(static_cast<float>(size.width), area),
                             ToReference(std::min(static_cast<float>(size.height),
                                                  std::max(50.0f, kBannerMaxHeightShare * screen.y)),
                                         area)},
                    .layer = kAdLayer};
  ObjectRef banner = world_.Build([&](World& w) {
    ObjectRef o = w.Create(std::string(kBannerObject));
    o->Add<Image>(Sprite(), rect).color = kBannerColour;
    o->Add<Text>("Ad", rect, rect.size.y * 0.45f).color = kBannerTextColour;
    return o;
  });
  world_.KeepOnLoad(banner);
  return banner;
}

bool Network::OpenFullScreen(AdObject& owner, bool rewarded) {
  if (open_.owner) return false;
  const UiRect rect = FullScreenRect(world_.Area());
  ObjectRef screen = world_.Build([&](World& w) {
    ObjectRef o = w.Create(std::string(kFullScreenObject));
    o->Add<Image>(Sprite(), rect).color = kFullScreenColour;
    o->Add<Button>(rect, nullptr);  // takes every press, so nothing underneath reacts
    o->Add<Text>(rewarded ? "Video ad" : "Ad", rect, 120);

    ObjectRef close = w.Create(std::string(kCloseObject));
    close->transform.SetParent(o, false);
    const UiRect box{
        .anchor = {1, 0}, .offset = {-30, 30}, .size = {160, 160}, .layer = kAdCloseLayer};
    close->Add<Image>(Sprite(kCloseSprite), box);  // untinted: the badge carries its own colours
    close->Add<Button>(box, [this] { CloseFullScreen(); });
    return o;
  });
  world_.KeepOnLoad(screen);
  open_ = {&owner, screen, 0, rewarded};
  return true;
}

// Runs on each Update while an ad is open, because the rect was worked out from the screen's size
// at opening and a larger window would leave it short. The close badge is left alone: its rect is
// a fixed size set from a corner.
void Network::FitFullScreen() {
  GameObject* o = open_.placeholder.Get();
  if (!o) return;
  const UiRect rect = FullScreenRect(world_.Area());
  if (auto* image = o->Get<Image>()) image->rect = rect;
  if (auto* button = o->Get<Button>()) button->rect = rect;
  if (auto* text = o->Get<Text>()) text->rect = rect;
}

}  // namespace sw::ads

/*
 * Runs the closing sequence of the campaign: a ship's flight, a summary of the stored progress,
 * then rolling credits. Start marks the finale as seen, fills in the summary, hides the covered
 * menu and changes the backdrop's speeds. Update advances one clock, age_, and from it works out
 * positions and fades afresh each frame. A closing key or the end of the roll leads to Close,
 * which undoes the changes to menu and backdrop and removes the object.
 */
#include "menus/Finale.h"

#include <algorithm>
#include <cstdio>

#include "flow/Manage.h"
#include "flow/Vocabulary.h"
#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Settings.h"
#include "platform/Trig.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "progress/Keys.h"

namespace sw {
namespace {

// The flight: the ship starts low and speeds up until it is past the top of the tallest screen.
constexpr float kShipFrom = 420;     // reference pixels under the middle
constexpr float kShipSpeed = 120;    // at the start, up
// Offsets grow downwards, so the ship climbs as its offset falls: 420 at the start, 420 - 120 -
// 190 = 110 after one second, 420 - 240 - 760 = -580 after two.
constexpr float kShipPush = 190;     // half its acceleration
constexpr float kFlameBelow = 125;   // the flame's middle under the ship's, as in flight
constexpr double kSummaryFrom = 3;   // its title and panel come in first
constexpr double kRowEvery = 0.35;   // then its values one after another
constexpr double kFade = 0.6;
constexpr KeySet kClose{Key::Return, Key::KeypadEnter, Key::Space, Key::PadA};

// 0 before `from`, rising to 1 over `fade` seconds.
float Ramp(double age, double from, double fade = kFade) {
  return static_cast<float>(std::clamp((age - from) / fade, 0.0, 1.0));
}

void SetAlpha(Text* text, float alpha) {
  if (text) text->color.a = alpha;
}

}  // namespace

// Negative scores and times count as 0 and stars are held to their range, so a bad stored value
// cannot distort the totals. A ship counts as bought only when its flag is exactly 1.
VoyageSummary ReadVoyage(const Settings& settings) {
  VoyageSummary v;
  for (int level = 1; level <= rules::kLevels; ++level) {
    v.score += std::max(settings.GetInt(progress::BestKey(level), 0), 0);
    v.stars += std::clamp(settings.GetInt(progress::StarsKey(level), 0), 0, progress::kMaxStars);
  }
  v.seconds = std::max(settings.GetInt(progress::kSecondsKey, 0), 0);
  for (std::string_view flag : vocab::key::UnlockPlayers)
    if (settings.GetInt(flag, 0) == 1) ++v.ships;
  return v;
}

// Either sign is enough: a Lock past the last level, or a best score above 0 on that level.
bool LastLevelWon(const Settings& settings) {
  return settings.GetInt(vocab::key::Lock, 1) > rules::kLevels ||
         settings.GetInt(progress::BestKey(rules::kLevels), 0) > 0;
}

bool FinaleDue(const Settings& settings) {
  return LastLevelWon(settings) && settings.GetInt(progress::kFinaleSeenKey, 0) != 1;
}

// Drops the odd seconds: 3725 seconds are 62 whole minutes, shown as 1:02. Negative input gives
// 0:00.
std::string HoursAndMinutes(int seconds) {
  const int minutes = std::max(seconds, 0) / 60;
  char clock[32];
  std::snprintf(clock, sizeof clock, "%d:%02d", minutes / 60, minutes % 60);
  return clock;
}

void Finale::Start() {
  World& world = GetWorld();
  manage_ = FindManage(world);
  click_ = world.FindComponent<AudioSource>(vocab::name::Bulletaudio);
  startFrame_ = world.FrameCount();
  Settings& settings = world.GetSettings();
  // Marked at the opening, not the end, so a finale cut short is no longer due.
  if (settings.GetInt(progress::kFinaleSeenKey, 0) != 1)
    settings.SetInt(progress::kFinaleSeenKey, 1);

  const VoyageSummary v = ReadVoyage(settings);
  if (score) score->text = std::to_string(v.score);
  if (stars)
    stars->text =
        std::to_string(v.stars) + " / " + std::to_string(rules::kLevels * progress::kMaxStars);
  if (time) time->text = HoursAndMinutes(v.seconds);
  if (ships) ships->text = std::to_string(v.ships) + " / " + std::to_string(rules::kShips);
  const int player = manage_ ? std::clamp(manage_->Player, 1, rules::kShips) : 1;
  if (ship) ship->sprite = shipSprites[static_cast<std::size_t>(player)];
  // The flicker scales from this height each frame; scaling the current height instead would let
  // the changes pile up.
  if (flame) flameHeight_ = flame->rect.size.y;

  if (GameObject* menu = cover.Get()) menu->SetActive(false);
  backdrop_ = world.FindComponent<Backdrop>("Backdrop");
  if (backdrop_)
    for (std::size_t i = 0; i < backdrop_->layers.size(); ++i) {
      Backdrop::Layer& layer = backdrop_->layers[i];
      // Saved for each layer, even one without a drift of its own, so that Close can restore them
      // by index.
      stillSpeeds_.push_back(layer.scrollSpeed);
      if (i < drift.size()) layer.scrollSpeed = drift[i];
    }
}

// In reference pixels, like the lines' offsets. Only the last credit is read, so it must be the
// lowest one. After this distance it stands one margin above the screen's top edge.
float Finale::RollLength() const {
  const UiArea area = GetWorld().Area();
  const float screen = area.Size().y / UiScale(area);
  const float lines = credits.empty() ? 0 : credits.back().y;
  return screen + 2 * kRollMargin + lines;
}

float Finale::Rolled() const {
  return static_cast<float>(std::max(age_ - kSummaryEnds, 0.0)) * kRollSpeed;
}

// The order of the tests matters: a closed finale is Done at whatever age. Done also follows the
// end of the roll, which makes Update close it.
Finale::Phase Finale::Now() const {
  if (closed_) return Phase::Done;
  if (age_ < kFlightSeconds) return Phase::Flight;
  if (age_ < kSummaryEnds) return Phase::Summary;
  return Rolled() < RollLength() ? Phase::Credits : Phase::Done;
}

void Finale::Update() {
  if (closed_) return;
  World& world = GetWorld();
  // The key that opened it (from the records) is not the one that closes it.
  if (world.FrameCount() != startFrame_ && world.CurrentInput().keys.HasAny(kClose)) {
    Skip();
    return;
  }
  // Unscaled time keeps the sequence at its own pace whatever the game's time scale. The opening
  // frame adds nothing.
  if (world.FrameCount() != startFrame_ && !world.ClockHeld())
    age_ += world.UnscaledDeltaTime();
  if (Now() == Phase::Done) {
    Close();
    return;
  }

  // Capped, so the ship, by then invisible, stops at the end of its path.
  const float t = static_cast<float>(std::min(age_, kFlightSeconds));
  const bool flying = age_ < kFlightSeconds;
  const float y = kShipFrom - kShipSpeed * t - kShipPush * t * t;
  if (ship) {
    ship->rect.offset.y = y;
    ship->color.a = flying ? 1 : 0;
  }
  if (flame) {
    const float flicker = Sin(static_cast<float>(world.FrameCount()) * 1.7f);
    // The middle shifts by half the change in height, so the flame's top edge stays fixed under
    // the ship. With a height of 100 and a flicker of 1, it is 115 high and its middle 7.5 lower.
    flame->rect.offset.y = y + kFlameBelow + 0.5f * flameHeight_ * 0.15f * flicker;
    flame->rect.size.y = flameHeight_ * (1 + 0.15f * flicker);
    flame->color.a = flying ? 1 : 0;
  }
  SetAlpha(leaving.Get(), Ramp(age_, 0.3) * (1 - Ramp(age_, kFlightSeconds - kFade)));

  const float out = 1 - Ramp(age_, kSummaryEnds - kFade);
  for (const Ref<Image>& image : summaryImages)
    if (Image* i = image.Get()) i->color.a = Ramp(age_, kSummaryFrom) * out;
  for (std::size_t k = 0; k < summaryTexts.size(); ++k) {
    const int row = k < summaryRow.size() ? summaryRow[k] : 0;
    // Row 4 starts to appear at 3 + 4 * 0.35 = 4.4 seconds and is full at 5. Texts without a row
    // number come in with row 0.
    SetAlpha(summaryTexts[k].Get(), Ramp(age_, kSummaryFrom + kRowEvery * row) * out);
  }

  // The roll starts with its first line under the screen's bottom edge.
  const UiArea area = world.Area();
  const float bottom = area.Size().y / UiScale(area) / 2 + kRollMargin;
  const float rolled = Rolled();
  for (const Line& line : credits)
    if (Text* text = line.text.Get()) {
      text->rect.offset.y = bottom + line.y - rolled;
      text->color.a = age_ >= kSummaryEnds ? 1 : 0;
    }
  SetAlpha(hint.Get(), 0.7f * Ramp(age_, 1) * out);  // clear of the credits' way
}

// Closing by key clicks if sound is on; a roll that runs out closes silently.
void Finale::Skip() {
  if (closed_) return;
  if (manage_ && manage_->Sound == 0 && click_) click_->Play();
  Close();
}

void Finale::Close() {
  if (closed_) return;
  closed_ = true;
  // Bounded by both lists, since a layer without a saved speed has nothing to restore.
  if (backdrop_)
    for (std::size_t i = 0; i < backdrop_->layers.size() && i < stillSpeeds_.size(); ++i)
      backdrop_->layers[i].scrollSpeed = stillSpeeds_[i];
  if (GameObject* menu = cover.Get()) menu->SetActive(true);
  GetWorld().Remove(Self());
}

void FinaleButton::Press() {
  World& world = GetWorld();
  if (const Ref<Manage> manage = FindManage(world); manage && manage->Sound == 0)
    if (const Ref<AudioSource> click = world.FindComponent<AudioSource>(vocab::name::Bulletaudio))
      click->Play();
  // The finale hides the menu itself when it starts, so the button only has to spawn it.
  if (finale) world.Spawn(finale, {0, 0, 0});
}

}  // namespace sw

/*
 * Animates a finger, its track and a line of words under the ship. Update first looks for a drag,
 * which stores the lesson as taught and removes the hint; otherwise it switches the three with the
 * state of play and places them afresh from the ship's position.
 */
#include "display/FlightHint.h"

#include <algorithm>
#include <cmath>

#include "display/Lettering.h"
#include "flow/Manage.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Settings.h"
#include "platform/Sprite.h"
#include "platform/Trig.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "prefs/Choices.h"
#include "progress/Teaching.h"

namespace sw {
namespace {

constexpr float kTau = 6.2831853f;
constexpr Vec2 kWordsBox{640, 70};

}  // namespace

bool FlightHint::Wanted(const Manage& manage, const Settings& settings) {
  return manage.Level == 1 && manage.Lock <= 1 && !progress::IsSet(settings, progress::kTaughtKey);
}

void FlightHint::Start() {
  manage_ = FindManage(GetWorld());
}

void FlightHint::Update() {
  World& world = GetWorld();
  if (!manage_) return;
  if (manage_->Move) {
    // The first drag: the lesson is learnt, for this flight and every later one.
    world.GetSettings().SetInt(progress::kTaughtKey, 1);
    if (words) world.Remove(words.Object());
    world.Remove(Self());
    return;
  }
  // Only while the ship is there to steer: not during the launch, not after a win or a loss.
  const bool inPlay = manage_->Myplayer && !manage_->Moveup && !manage_->End;
  Show(inPlay);
  const Ref<Camera> camera = world.MainCamera();
  if (!inPlay || !camera || !finger || !track || !words) return;

  // Counts only frames that draw, so a break in play holds the fade and the sweep where they were.
  clock_ += DeltaTime();
  const float alpha = std::min(clock_ / kFadeInSeconds, 1.0f);
  const Vec3 ship = manage_->Myplayer->transform.Position();
  // Reaches +1.6 after 0.55 s, the middle at 1.1 s and -1.6 at 1.65 s.
  const float sweep = kSweep * Sin(kTau * clock_ / kSweepSeconds);
  const float farther = prefs::FingerLift(world.GetSettings()) - prefs::kNearLift;
  const Vec3 tip{ship.x, ship.y - kBelowShip - farther, ship.z - 2};
  track->Object().transform.SetPosition(tip);
  track->color.a = alpha;
  // The picture's centre goes 0.59 below the tip, so the fingertip itself runs along the track.
  finger->Object().transform.SetPosition({tip.x + sweep, tip.y - kFingerTip, tip.z - 0.1f});
  finger->color.a = alpha;
  const Vec2 under = camera->WorldToScreen({ship.x, ship.y - kWordsBelowShip - farther, ship.z});
  words->rect = lettering::WordsAt(under, world.Area(), 0.5f, kWordsBox);
  // Assigning the ink replaces the alpha too, so the fade is written after it.
  words->color = lettering::kInk;
  words->color.a = alpha;
}

void FlightHint::Show(bool on) {
  if (on == showing_) return;
  showing_ = on;
  if (finger) finger->Object().SetActive(on);
  if (track) track->Object().SetActive(on);
  if (words) words->Object().SetActive(on);
}

}  // namespace sw

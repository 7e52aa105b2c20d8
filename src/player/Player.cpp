/*
 * Runs the ship each frame and turns contacts into damage and bonuses. Update blinks, then either
 * flies the ship off or, at the level's own pace, fires and steers. Contacts set the mode flags
 * and the one bonus timer that Firing reads. Life, gun level, pace and safe time live in the
 * manager, which Start finds before the rest uses it. Blink, hit flash and laser share one tint,
 * and isFlashing keeps the blink from overwriting a hit's flash.
 */
#include "player/Player.h"

#include <algorithm>

#include "flow/Barlife.h"
#include "flow/Manage.h"
#include "flow/Managelevel.h"
#include "flow/Vocabulary.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "prefs/Choices.h"

namespace sw {
namespace {

constexpr float kLeaveSpeed = 2.5f;
constexpr float kShipZ = -5.0f;
constexpr float kStarDelay = 0.15f;
constexpr float kRocketDelay = 0.3f;
constexpr float kRapidInterval = 0.1f;
constexpr float kRamExtra = 5;
constexpr float kLaserPerSecond = 5;
constexpr float kFlashAlpha = 10;
constexpr float kSafeAlpha = 0.25f;  // the faint beat of a continued ship's blink

}  // namespace

void Player::Start() {
  World& world = GetWorld();
  manage = FindManage(world);
  manage->Myplayer = Self();
  shipSprite = Object().GetRef<SpriteRenderer>();
  barlife = world.FindComponent<Barlife>(vocab::name::Barlife);
  // The same renderer as shipSprite: ShowSprite changes its picture, SetTint its colour.
  sprite = Object().GetRef<SpriteRenderer>();
}

void Player::ShowSprite(int index, float mirror) {
  if (shipSprite) shipSprite->sprite = Playersprite[static_cast<std::size_t>(index)];
  GetTransform().SetLocalScale({mirror, 1});
}

void Player::Update() {
  Blink();
  if (manage->Moveup) {
    if (shipSprite) shipSprite->sprite = Playersprite[0];
    GetTransform().Translate({0, kLeaveSpeed * DeltaTime(), 0});
    return;
  }
  // Held while paused, and under any time scale but the level's own pace.
  if (GetWorld().TimeScale() != manage->Pace) return;
  Firing();
  Steering();
}

bool Player::Safe() const { return GetWorld().GameSeconds() < manage->SafeUntil; }

void Player::Blink() {
  // blinking still holds last frame's answer, so one more pass runs after safety ends and puts the
  // tint back to full.
  if (!blinking && !Safe()) return;
  blinking = Safe();
  // Five times a second, so the ship reads as back but not yet at risk.
  const double left = manage->SafeUntil - GetWorld().GameSeconds();
  // Tenths of a second left, odd ones faint: 0.95 s gives 9, faint; 0.85 s gives 8, full.
  const bool faint = blinking && static_cast<int>(left * 10) % 2 == 1;
  if (!isFlashing) SetTint(faint ? kSafeAlpha : 1);
}

void Player::Shoot(const Template& shot, int muzzle, float dx) {
  const ObjectRef& point = Targets[static_cast<std::size_t>(muzzle)];
  const Vec3 ship = GetTransform().Position();
  // A muzzle that is not set fires from the ship's own position; the shot takes the ship's depth
  // either way.
  const Vec3 at = point ? point->transform.Position() : ship;
  GetWorld().Spawn(shot, {at.x + dx, at.y, ship.z});
}

// Picks one kind of shot per frame: star, then rapid, then rocket, then the plain gun. Each early
// return leaves shotTimer running, so the wait carries on into the next frame. With Shottime at
// 0.25 s, star shots come 0.4 s apart and rockets 0.55 s.
void Player::Firing() {
  const float dt = DeltaTime();
  shotTimer += dt;
  // The mode in force at the start of the frame decides its shot, even if it runs out now.
  auto tickBonus = [&](bool& mode) {
    bonusTimer += dt;
    if (bonusTimer >= kBonusSeconds) mode = false;
  };
  Random& random = GetWorld().GetRandom();
  if (starMode) {
    tickBonus(starMode);
    if (shotTimer < Shottime + kStarDelay) return;
    Shoot(Starbullet, 1);
  } else if (rapidFire) {
    tickBonus(rapidFire);
    if (shotTimer < kRapidInterval) return;
    Shoot(At(Bullet, 0), 1, random.Range(-0.5f, 0.5f));
  } else if (rocketMode) {
    tickBonus(rocketMode);
    if (shotTimer < Shottime + kRocketDelay) return;
    Shoot(Myrocket, 1, random.Range(-0.5f, 0.5f));
  } else {
    if (shotTimer < Shottime) return;
    switch (manage->Gun) {
      case 1:
        Shoot(At(Bullet, 0), 1);
        break;
      case 2:
        Shoot(At(Bullet, 0), 0);
        Shoot(At(Bullet, 0), 2);
        break;
      case 3:
        Shoot(At(Bullet, 1), 0);
        Shoot(At(Bullet, 0), 1);
        Shoot(At(Bullet, 2), 2);
        break;
      default:
        break;
    }
  }
  // Time past the interval is dropped, not carried over: with frames of 0.03 s the 0.1 s rapid
  // shot leaves every 0.12 s.
  shotTimer = 0;
}

void Player::Steering() {
  // Polled here rather than read in Start, as Move::Start may not have set the target by then;
  // steering begins the frame after it is found.
  if (manage->Targetposition && !followTarget) {
    followTarget = manage->Targetposition;
    return;
  }
  if (!followTarget) return;
  Transform& t = GetTransform();
  if (manage->Move) {
    const Vec3 finger = followTarget->transform.Position();
    const Vec3 goal{finger.x, finger.y + prefs::FingerLift(GetWorld().GetSettings()), kShipZ};
    // Covers a share of the remaining way: 6 times a frame of 1/60 s is a tenth. The clamp keeps a
    // long frame, such as 0.2 s giving 1.2, from overshooting the finger.
    t.SetPosition(Lerp(t.Position(), goal, std::clamp(DeltaTime() * Speed, 0.0f, 1.0f)));
    const float x = t.Position().x;
    // The ship banks only while it trails the finger by more than one unit sideways; the mirrored
    // picture serves the other direction.
    if (x > finger.x + 1)
      ShowSprite(1, 1);
    else if (x < finger.x - 1)
      ShowSprite(1, -1);
    else
      ShowSprite(0, 1);
  } else {
    ShowSprite(0, 1);
    const Vec3 p = t.Position();
    t.SetPosition({p.x, p.y, kShipZ});
  }
}

void Player::SetTint(float alpha) {
  if (sprite) sprite->color = {1, 1, 1, alpha};
}

float Player::FlashAlpha() {
  // 10 as the game flashes by default, 1.6 with calm flashes on.
  return prefs::FlashAlpha(GetWorld().GetSettings(), kFlashAlpha);
}

void Player::HitFlashNow() {
  // Set until HitFlash ends, so that Blink and ContactEnd leave the tint alone meanwhile.
  isFlashing = true;
  SetTint(FlashAlpha());
  StartSequence(HitFlash());
}

Sequence Player::HitFlash() {
  co_await Wait(0.1f);
  SetTint(1);
  isFlashing = false;
}

void Player::Hurt(float damage, bool flashFirst) {
  if (Safe()) return;
  if (flashFirst) HitFlashNow();
  manage->Life -= damage;
  if (!flashFirst) HitFlashNow();
  if (barlife) barlife->Showbarlife();
  DeathCheck();
}

void Player::DeathCheck() {
  if (manage->Life > 0) return;
  // Further contacts may bring the ship here again with no life left; the flag keeps the explosion
  // and the loss to one.
  if (!isDead) {
    GetWorld().Spawn(Fire, GetTransform().Position());
    manage->Losegame();
    isDead = true;
  }
  GetWorld().Remove(Self());
}

void Player::ContactBegin(const Contact& c) {
  namespace tag = vocab::tag;
  // Ramming costs 15 with the default Damage1: 10 and the extra 5.
  if (c.CompareTag(tag::Enemy)) Hurt(Damage1 + kRamExtra, true);
  if (c.CompareTag(tag::Enemybullet1)) Hurt(Damage1, false);
  if (c.CompareTag(tag::Enemybullet2) || c.CompareTag(tag::Enemyrocket)) Hurt(Damage2, false);
  if (c.CompareTag(tag::Star)) {
    // Each bonus restarts the shared timer and clears the other two modes, so one mode is in force
    // at a time, for a fresh ten seconds.
    bonusTimer = 0;
    rapidFire = false;
    starMode = true;
    rocketMode = false;
  }
  if (c.CompareTag(tag::Life)) {
    manage->Life += 100;
    // A heal at 250 life ends at 300, not 350.
    if (manage->Life >= 300) manage->Life = 300;
    if (barlife) barlife->Showbarlife();
  }
  if (c.CompareTag(tag::Gun)) {
    manage->Gun += 1;
    if (manage->Gun >= 3) manage->Gun = 3;
    // The raised gun level shows only in plain fire, once the bonus is over.
    rapidFire = true;
    bonusTimer = 0;
    starMode = false;
    rocketMode = false;
  }
  if (c.CompareTag(tag::Rocket)) {
    rapidFire = false;
    bonusTimer = 0;
    starMode = false;
    rocketMode = true;
  }
}

void Player::ContactStay(const Contact& c, float stepSeconds) {
  if (!c.CompareTag(vocab::tag::Enemylaser) || Safe()) return;
  SetTint(FlashAlpha());
  // Scaled by the step, so the loss does not depend on the step rate: 0.02 s costs 0.1 life. No
  // HitFlash runs here; ContactEnd restores the tint.
  manage->Life -= kLaserPerSecond * stepSeconds;
  if (barlife) barlife->Showbarlife();
  DeathCheck();
}

void Player::ContactEnd(const Contact&) {
  if (!isFlashing && !blinking) SetTint(1);
}

}  // namespace sw

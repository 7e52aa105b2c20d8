#pragma once

#include <array>
#include <vector>

#include "platform/Component.h"
#include "platform/Sprite.h"
#include "platform/Template.h"

namespace sw {

class Barlife;
class Manage;

// The player's ship: fires by itself by gun level and bonus mode, follows the finger, takes
// damage and bonuses from what it touches, explodes at zero life and flies off after a win. Back
// from a continue it is safe for a moment, blinking.
class Player : public Component {
 public:
  static constexpr float kBonusSeconds = 10;

  Template Myrocket;
  Template Starbullet;
  std::vector<Template> Bullet;  // [0] centre and rapid shot, [1] and [2] the side shots of gun 3

  void Start() override;
  void Update() override;
  void ContactBegin(const Contact& contact) override;
  void ContactStay(const Contact& contact, float stepSeconds) override;
  void ContactEnd(const Contact& contact) override;

 private:
  Ref<Manage> manage;
  ObjectRef followTarget;

 public:
  float Speed = 6;
  float Damage1 = 10;
  float Damage2 = 20;
  float Shottime = 0.25f;

 private:
  Ref<SpriteRenderer> shipSprite;

 public:
  std::array<Sprite, 2> Playersprite;  // level flight, banking
  std::array<ObjectRef, 3> Targets;    // muzzles; 1 is the centre

 private:
  float shotTimer = 0;
  Ref<Barlife> barlife;

 public:
  Template Fire;

 private:
  bool starMode = false;
  bool rocketMode = false;
  bool rapidFire = false;
  float bonusTimer = 0;
  Ref<SpriteRenderer> sprite;
  bool isFlashing = false;
  bool isDead = false;
  bool blinking = false;  // safe after a continue, and showing it

  // A continued ship takes no damage for a moment, and blinks meanwhile.
  bool Safe() const;
  void Blink();

  void Firing();
  void Steering();
  void Shoot(const Template& shot, int muzzle, float dx = 0);
  float FlashAlpha();  // a hit's tint, as bright as the player's choice of flashes allows
  void HitFlashNow();
  void Hurt(float damage, bool flashFirst);
  void DeathCheck();
  void SetTint(float alpha);
  void ShowSprite(int index, float mirror);
  Sequence HitFlash();
};

}  // namespace sw

#pragma once

// What the three bosses share: the set-up, the damage and hit flash, the death and its chain of
// blasts, and the turret bosses' frame. Included by the boss sources only.

#include <cstddef>
#include <cstdint>

#include "enemies/Enemy.h"
#include "flow/Barlife.h"
#include "flow/Enemybox.h"
#include "flow/Manage.h"
#include "flow/Rules.h"
#include "flow/Vocabulary.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/Sprite.h"
#include "platform/Template.h"
#include "platform/Transform.h"
#include "platform/World.h"

namespace sw {

inline constexpr float kBossAttackSeconds = 1.5f;  // how long a chosen attack runs
inline constexpr float kBossBurstInterval = 0.15f;
inline constexpr float kBossScatter = 0.3f;        // burst bullets leave up to this far aside
inline constexpr float kBossStreamStart = 2.5f;    // the stream begins this late in an interval

struct BossRules {
  // The damage a contact does to a boss: the ship counts as one bullet.
  static std::int32_t Damage(const Contact& c) {
    if (c.CompareTag(vocab::tag::Player)) return 1;
    if (c.CompareTag(vocab::tag::Playerbullet1)) return 1;
    if (c.CompareTag(vocab::tag::Playerrocket)) return 3;
    return 0;
  }

  template <class B>
  static void SetUp(B& b) {
    World& world = b.GetWorld();
    b.manage = FindManage(world);
    b.barlife = world.template FindComponent<Barlife>(vocab::name::Barlife);
    b.sprite = b.Object().template GetRef<SpriteRenderer>();
    // From now on the formation's sweep no longer carries the boss; its own movers do.
    b.GetTransform().ClearParent(true);
    if (b.Mymanage) b.enemybox = b.Mymanage->template GetRef<Enemybox>();
  }

  template <class B>
  static ObjectRef Ship(const B& b) {
    return b.manage ? b.manage->Myplayer : ObjectRef();
  }

  template <class B>
  static bool Gate(const B& b) {
    return b.GetTransform().Position().y <= rules::field::kFiringHeight && Ship(b) &&
           b.damageTaken < b.Life;
  }

  // A point on the boss, read when used; a missing one is the boss's own position.
  template <class B>
  static Vec3 Point(const B& b, std::size_t n) {
    if (n < b.targets.size() && b.targets[n]) return b.targets[n]->transform.Position();
    return b.GetTransform().Position();
  }

  template <class B>
  static void SpawnAt(B& b, const Template& t, Vec3 at, float dx = 0) {
    b.GetWorld().Spawn(t, {at.x + dx, at.y, b.GetTransform().Position().z});
  }

  template <class B>
  static float Scatter(B& b) {
    return b.GetWorld().GetRandom().Range(-kBossScatter, kBossScatter);
  }

  // The attack choice: true for the burst (a roll of at most 50), false for the other attack.
  template <class B>
  static bool RollForBurst(B& b) {
    b.fireRoll = static_cast<float>(b.GetWorld().GetRandom().Range(0, 101));
    b.shotTimer = 0;
    b.burstTime = 0;
    return b.fireRoll <= kFireChance;
  }

  template <class B>
  static void ContactBegin(B& b, const Contact& c) {
    const std::int32_t damage = Damage(c);
    if (damage == 0) return;
    b.damageTaken += damage;
    if (b.sprite) b.sprite->color = HitFlashTint(b.GetWorld());
    if (b.damageTaken >= b.Life && b.Once == 0) {
      if constexpr (requires { b.laserInstance; }) {
        if (b.laserInstance) b.GetWorld().Remove(b.laserInstance);
      }
      if (b.sprite) b.sprite->enabled = false;
      if (b.Myparents) b.Myparents->SetActive(false);
      b.GetWorld().Spawn(b.Fire, b.GetTransform().Position());
      b.StartSequence(DeathSequence(b));
      b.Once += 1;
    }
    b.StartSequence(ClearHitFlash(b.sprite));
  }


  template <class B>
  static Sequence DeathSequence(B& b) {
    co_await Wait(0.1f);
    SpawnAt(b, b.Fire2, Point(b, 1));
    co_await Wait(0.15f);
    SpawnAt(b, b.Fire2, Point(b, 3));
    co_await Wait(0.15f);
    SpawnAt(b, b.Fire2, Point(b, 2));
    co_await Wait(0.2f);
    SpawnAt(b, b.Fire2, Point(b, 4));
    if (b.manage) b.manage->Score = SaturatingAdd(b.manage->Score, b.Score);
    if (b.enemybox) b.enemybox->Checkmyenemy();
    if (b.barlife) b.barlife->ShowScore();
    b.GetWorld().Remove(b.Self());
  }

  template <class B>
  static float LifeLeft(const B& b) {
    if (b.Life <= 0) return 0;
    const float left = 1.0f - static_cast<float>(b.damageTaken) / static_cast<float>(b.Life);
    return left < 0 ? 0 : left;
  }

  template <class B>
  static void AimAt(B& b, const Transform& target) {
    const float angle = HeadingDegrees(b.GetTransform().Position().xy(), target.Position().xy());
    if (b.Gun) b.Gun->transform.SetRotation(angle);
    if (b.Gun2) b.Gun2->transform.SetRotation(angle);
  }

  // The second and third bosses' frame: they differ only in their shots and stream interval.
  template <class B>
  static void TurretFrame(B& b, const Template& right, const Template& left,
                          const Template& stream, float streamInterval) {
    if (!Gate(b)) return;  // frozen: every timer and flag keeps its value
    const float dt = b.DeltaTime();
    b.AimAt(Ship(b)->transform);

    b.shotTimer += dt;
    if (b.shotTimer >= b.Shottime) {
      if (RollForBurst(b)) {
        b.burstActive = true;
      } else {
        b.laserActive = true;
        b.laserFired = false;
      }
    } else if (b.shotTimer >= kBossStreamStart) {
      b.streamActive = true;
    }

    if (b.burstActive) {
      b.burstTime += dt;
      b.fireTimer += dt;
      if (b.fireTimer >= kBossBurstInterval) {
        SpawnAt(b, right, Point(b, 1), Scatter(b));
        SpawnAt(b, left, Point(b, 2), Scatter(b));
        b.fireTimer = 0;
      }
      if (b.burstTime >= kBossAttackSeconds) b.burstActive = false;
    } else if (b.laserActive) {
      b.burstTime += dt;
      if (!b.laserFired) {
        const Vec3 at = Point(b, 0);
        b.laserInstance = b.GetWorld().Spawn(b.Laser, {at.x, at.y, b.GetTransform().Position().z});
        if (b.laserInstance) b.laserInstance->transform.SetParent(b.Self(), true);
        b.laserFired = true;
      }
      // The laser outlives the attack: its own timer removes it.
      if (b.burstTime >= kBossAttackSeconds) b.laserActive = false;
    }

    if (b.streamActive) {
      b.streamShotTimer += dt;
      b.streamTime += dt;
      if (b.streamTime >= kBossAttackSeconds) b.streamActive = false;  // this frame still fires
      if (b.streamShotTimer >= streamInterval) {
        SpawnAt(b, stream, Point(b, 3));
        if (b.Gun2) SpawnAt(b, stream, Point(b, 5));
        b.streamShotTimer = 0;
      }
    }
  }
};

}  // namespace sw

#pragma once

// What the three bosses share: the set-up, the damage and hit flash, the death and its chain of
// blasts, and the turret bosses' frame. Included by the boss sources only.

#include <cstddef>
#include <cstdint>
#include <string_view>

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
    BossState& s = b.state;
    s.manage = FindManage(world);
    s.barlife = world.template FindComponent<Barlife>(vocab::name::Barlife);
    s.sprite = b.Object().template GetRef<SpriteRenderer>();
    // From now on the formation's sweep no longer carries the boss; its own movers do.
    b.GetTransform().ClearParent(true);
    if (b.Mymanage) s.enemybox = b.Mymanage->template GetRef<Enemybox>();
  }

  template <class B>
  static ObjectRef Ship(const B& b) {
    return b.state.manage ? b.state.manage->Myplayer : ObjectRef();
  }

  template <class B>
  static bool Gate(const B& b) {
    return b.GetTransform().Position().y <= rules::field::kFiringHeight && Ship(b) &&
           b.state.damageTaken < b.Life;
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
    BossState& s = b.state;
    s.fireRoll = static_cast<float>(b.GetWorld().GetRandom().Range(0, 101));
    s.shotTimer = 0;
    s.burstTime = 0;
    return s.fireRoll <= kFireChance;
  }

  template <class B>
  static void ContactBegin(B& b, const Contact& c) {
    const std::int32_t damage = Damage(c);
    if (damage == 0) return;
    auto& s = b.state;
    s.damageTaken += damage;
    if (s.sprite) s.sprite->color = HitFlashTint(b.GetWorld());
    if (s.damageTaken >= b.Life && b.Once == 0) {
      if constexpr (requires { s.lasers; }) {
        for (const ObjectRef& laser : s.lasers)
          if (laser) b.GetWorld().Remove(laser);
      }
      if (s.sprite) s.sprite->enabled = false;
      if (b.Myparents) b.Myparents->SetActive(false);
      b.GetWorld().Spawn(b.Fire, b.GetTransform().Position());
      b.StartSequence(DeathSequence(b));
      b.Once += 1;
    }
    b.StartSequence(ClearHitFlash(s.sprite));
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
    const BossState& s = b.state;
    if (s.manage) s.manage->Score = SaturatingAdd(s.manage->Score, b.Score);
    BurstEnemyShots(b);
    if (s.enemybox) s.enemybox->Checkmyenemy();
    if (s.barlife) s.barlife->ShowScore();
    b.GetWorld().Remove(b.Self());
  }

  // A breath for the player as the boss falls: every enemy shot in the field bursts, where the
  // boss has a burst for them (the later acts' do; the kinds' own leave them flying).
  template <class B>
  static void BurstEnemyShots(B& b) {
    if (!b.Shotburst) return;
    World& world = b.GetWorld();
    for (std::string_view tag : {vocab::tag::Enemybullet1, vocab::tag::Enemybullet2,
                                 vocab::tag::Enemyrocket})
      for (const ObjectRef& shot : world.FindAllWithTag(tag)) {
        world.Spawn(b.Shotburst, shot->transform.Position());
        world.Remove(shot);
      }
  }

  template <class B>
  static float LifeLeft(const B& b) {
    if (b.Life <= 0) return 0;
    const float taken = static_cast<float>(b.state.damageTaken);
    const float left = 1.0f - taken / static_cast<float>(b.Life);
    return left < 0 ? 0 : left;
  }

  template <class B>
  static void AimAt(B& b, const Transform& target) {
    const float angle = HeadingDegrees(b.GetTransform().Position().xy(), target.Position().xy());
    if (b.Gun) b.Gun->transform.SetRotation(angle);
    if (b.Gun2) b.Gun2->transform.SetRotation(angle);
    for (const ObjectRef& g : b.Moreguns)
      if (g) g->transform.SetRotation(angle);
  }

  // A laser hangs from the boss and moves with it.
  template <class B>
  static void FireLaser(B& b, Vec3 at) {
    ObjectRef laser = b.GetWorld().Spawn(b.Laser, {at.x, at.y, b.GetTransform().Position().z});
    if (!laser) return;
    laser->transform.SetParent(b.Self(), true);
    b.state.lasers.push_back(laser);
  }

  // The second and third bosses' frame: they differ only in their shots.
  template <class B>
  static void TurretFrame(B& b, const Template& right, const Template& left,
                          const Template& stream) {
    if (!Gate(b)) return;  // frozen: every timer and flag keeps its value
    const float dt = b.DeltaTime();
    TurretState& s = b.state;
    b.AimAt(Ship(b)->transform);

    s.shotTimer += dt;
    if (s.shotTimer >= b.Shottime) {
      if (RollForBurst(b)) {
        s.burstActive = true;
      } else {
        s.laserActive = true;
        s.laserFired = false;
      }
    } else if (s.shotTimer >= kBossStreamStart) {
      s.streamActive = true;
    }

    if (s.burstActive) {
      s.burstTime += dt;
      s.fireTimer += dt;
      if (s.fireTimer >= b.Burstinterval) {
        SpawnAt(b, right, Point(b, 1), Scatter(b));
        SpawnAt(b, left, Point(b, 2), Scatter(b));
        s.fireTimer = 0;
      }
      if (s.burstTime >= kBossAttackSeconds) s.burstActive = false;
    } else if (s.laserActive) {
      s.burstTime += dt;
      if (!s.laserFired) {
        s.lasers.clear();
        FireLaser(b, Point(b, 0));
        for (const ObjectRef& p : b.Morelasers)
          if (p) FireLaser(b, p->transform.Position());
        s.laserFired = true;
      }
      // The laser outlives the attack: its own timer removes it.
      if (s.burstTime >= kBossAttackSeconds) s.laserActive = false;
    }

    if (s.streamActive) {
      s.streamShotTimer += dt;
      s.streamTime += dt;
      if (s.streamTime >= kBossAttackSeconds) s.streamActive = false;  // this frame still fires
      if (s.streamShotTimer >= b.Streaminterval) {
        SpawnAt(b, stream, Point(b, 3));
        if (b.Gun2) SpawnAt(b, stream, Point(b, 5));
        for (const ObjectRef& m : b.Moremuzzles)
          if (m) SpawnAt(b, stream, m->transform.Position());
        s.streamShotTimer = 0;
      }
    }
  }
};

}  // namespace sw

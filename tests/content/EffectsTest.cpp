#include "content/Effects.h"

#include <gtest/gtest.h>

#include "platform/GameObject.h"
#include "platform/Sprite.h"
#include "platform/Template.h"
#include "prefs/Choices.h"
#include "support/Harness.h"

namespace sw::test {
namespace {

struct Look {
  float alpha;
  float growTo;
  float size;
};

Look Spawned(const Template& effect, bool calm) {
  Harness h;
  if (calm) h.settings.SetInt(prefs::kCalmFlashes.key, 1);
  const ObjectRef o = h.world.Spawn(effect, {});
  const SpriteRenderer& s = *o->Get<SpriteRenderer>();
  return {s.color.a, s.animation.growTo, s.size.x};
}

// Calm flashes: every blast and flash burns at part of its light and swells no larger than it is
// made, so a boss's end no longer whites out most of the field; a bonus's sparkle is no flash.
TEST(Effects, CalmFlashesDimTheBlastsAndFlashesOnly) {
  struct Case {
    const char* what;
    Template (*effect)();
    bool dimmed;
  };
  const Case cases[] = {
      {"explosion", content::Explosion, true},
      {"big explosion", content::BigExplosion, true},
      {"boss blast", content::BossBlast, true},
      {"boss explosion", content::BossExplosion, true},
      {"muzzle flash", content::MuzzleFlash, true},
      {"impact spark", content::ImpactSpark, true},
      {"rocket flash", content::RocketFlash, true},
      {"rocket burst", content::RocketBurst, true},
      {"bonus sparkle", content::BonusSparkle, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Look normal = Spawned(c.effect(), false), calm = Spawned(c.effect(), true);
    EXPECT_FLOAT_EQ(normal.alpha, 1);
    EXPECT_EQ(calm.size, normal.size);
    if (c.dimmed) {
      EXPECT_LE(calm.alpha, 0.5f);
      EXPECT_GT(calm.alpha, 0) << "still seen";
      EXPECT_LE(calm.growTo, 1);
      EXPECT_GT(normal.growTo, 1) << "it swells as made";
    } else {
      EXPECT_EQ(calm.alpha, normal.alpha);
      EXPECT_EQ(calm.growTo, normal.growTo);
    }
  }
}

}  // namespace
}  // namespace sw::test

#include "content/Effects.h"

#include <algorithm>
#include <string>

#include "display/Shake.h"
#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Sprite.h"
#include "platform/World.h"
#include "prefs/Choices.h"
#include "projectiles/Destroygameabjects.h"

namespace sw::content {
namespace {

struct EffectDef {
  const char* name;
  Sprite sprite;
  float size;
  float life;
  const char* sound = nullptr;  // clip played at start while sound is on
  float growFrom = 0.4f;        // effects grow and fade over their life
  float growTo = 1.2f;
  float shake = 0;  // how hard it shakes the picture when it starts
  bool bright = true;  // a blast or a flash, which calm flashes dim; a bonus's sparkle is not
};

Template MakeEffect(EffectDef def) {
  return Template([def](World& w) {
    ObjectRef o = w.Create(def.name);
    SpriteRenderer& sprite = o->Add<SpriteRenderer>(def.sprite, Vec2{def.size, def.size});
    sprite.animation = {.lifetime = def.life, .growFrom = def.growFrom, .growTo = def.growTo, .fade = true};
    // Calm: at part of its light, and never swelling past its own size (a boss's end would
    // fill most of the field).
    if (def.bright && prefs::Calm(w.GetSettings())) {
      sprite.color.a = prefs::kCalmBlastAlpha;
      sprite.animation.growTo = std::min(def.growTo, 1.0f);
    }
    Destroygameabjects& d = o->Add<Destroygameabjects>();
    d.Destroythis = def.life;
    if (def.sound) {
      o->Add<AudioSource>(def.sound);
      d.Sound = true;
    }
    if (def.shake > 0) o->Add<ShakeOnStart>().amount = def.shake;
    return o;
  });
}

}  // namespace

Template Explosion() {
  return MakeEffect({.name = "Explosion",
                     .sprite = "explosion",
                     .size = 1.6f,
                     .life = 0.45f,
                     .sound = "explosion"});
}

Template BigExplosion() {
  return MakeEffect({.name = "Big explosion",
                     .sprite = "explosion",
                     .size = 3.2f,
                     .life = 0.8f,
                     .sound = "explosion"});
}

Template BossBlast() {
  return MakeEffect({.name = "Boss blast",
                     .sprite = "explosion-big",
                     .size = 2.4f,
                     .life = 0.5f,
                     .sound = "explosion"});
}

Template BossExplosion() {
  return MakeEffect({.name = "Boss explosion",
                     .sprite = "explosion-big",
                     .size = 6,
                     .life = 1.2f,
                     .sound = "boss-explosion",
                     .shake = Shake::kBossDeath});
}

Template MuzzleFlash() {
  return MakeEffect({.name = "Flash", .sprite = "flash", .size = 0.45f, .life = 0.08f});
}

Template ImpactSpark() {
  return MakeEffect({.name = "Spark", .sprite = "spark", .size = 0.6f, .life = 0.15f});
}

Template BonusSparkle() {
  return MakeEffect({.name = "Sparkle",
                     .sprite = "sparkle",
                     .size = 1.4f,
                     .life = 0.4f,
                     .sound = "bonus",
                     .bright = false});
}

Template RocketFlash() {
  return MakeEffect({.name = "Rocket flash", .sprite = "flash", .size = 0.6f, .life = 0.12f});
}

Template RocketBurst() {
  return MakeEffect({.name = "Rocket burst", .sprite = "explosion", .size = 1.0f, .life = 0.3f});
}

}  // namespace sw::content

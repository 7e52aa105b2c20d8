/*
 * Makes the templates for everything the player's ship and the enemies fire. Most public functions
 * fill in a small definition and pass it to MakeBullet, MakeDart or MakeLaser; the rockets and the
 * star shell build their objects directly. Each template only assembles an object with its tag,
 * picture, collider and behaviour component, and the flight itself belongs to that component.
 * Headings are in degrees from +x, so 90 is up and -90 is down.
 */
#include "content/Shots.h"

#include <string_view>

#include "content/Effects.h"
#include "flow/Vocabulary.h"
#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Sprite.h"
#include "platform/World.h"
#include "projectiles/Destroygameabjects.h"
#include "projectiles/Guidedbullet.h"
#include "projectiles/Heading.h"
#include "projectiles/Movebullets.h"
#include "projectiles/Rocket.h"
#include "projectiles/Starbullet.h"

namespace sw::content {
namespace {

// The `player` flag decides which side's flag the bullet component gets and which effect it
// carries. It does not set the tag, which has to be chosen to match because collisions are
// filtered by tag.
struct BulletDef {
  const char* name;
  std::string_view tag;
  Sprite sprite;
  Vec2 size;
  float radius;
  bool player;
  float speed;
  float rotate;
  const char* sound = nullptr;
};

Template MakeBullet(BulletDef def) {
  return Template([def](World& w) {
    ObjectRef o = w.Create(def.name);
    o->SetTag(def.tag);
    o->Add<SpriteRenderer>(def.sprite, def.size);
    o->Add<CircleCollider>(def.radius);
    // Without a sound no audio source is added at all. Both kinds of enemy bullet leave it out.
    if (def.sound) o->Add<AudioSource>(def.sound, false, 0.35f);
    Movebullets& b = o->Add<Movebullets>();
    b.Playerbullet = def.player;
    b.Enemybullet = !def.player;
    b.Speed = def.speed;
    b.Rotate = def.rotate;
    b.Fire = def.player ? MuzzleFlash() : ImpactSpark();
    return o;
  });
}

// Shared by the three gun bullets and the star shell's five, so a change of speed or size here
// reaches all of them.
BulletDef PlayerShot(float rotate) {
  // Drawn pointing along +x, like every projectile: the bullet turns itself to `rotate`.
  return {.name = "Player bullet",
          .tag = vocab::tag::Playerbullet1,
          .sprite = "shot-player",
          .size = {0.55f, 0.22f},
          .radius = 0.14f,
          .player = true,
          .speed = 16,
          .rotate = rotate,
          .sound = "shot"};
}

// Unlike a bullet's, the sound is not optional: MakeDart adds the audio source without checking
// for null.
struct DartDef {
  const char* name;
  std::string_view tag;
  Sprite sprite;
  bool player;
  float speed;
  const char* sound;
};

Template MakeDart(DartDef def, float heading = 0) {
  return Template([def, heading](World& w) {
    ObjectRef o = w.Create(def.name);
    o->SetTag(def.tag);
    // Drawn along +x, the way it flies.
    o->Add<SpriteRenderer>(def.sprite, Vec2{0.62f, 0.26f});
    o->Add<CircleCollider>(0.14f);
    o->Add<AudioSource>(def.sound, false, def.player ? 0.3f : 0.25f);
    // Zero means that no heading was asked for, as with the enemy's dart, which then gets no
    // Heading component. A dart therefore cannot be given a heading of exactly 0, straight along
    // +x.
    if (heading != 0) o->Add<Heading>().Degrees = heading;
    Guidedbullet& g = o->Add<Guidedbullet>();
    g.Speed = def.speed;
    g.enemybullet = !def.player;
    g.playerbullet = def.player;
    g.firstfire = MuzzleFlash();
    g.Lastfire = def.player ? MuzzleFlash() : ImpactSpark();
    return o;
  });
}

}  // namespace

Template PlayerBullet() {
  return MakeBullet(PlayerShot(90));
}
Template PlayerBulletLeft() {
  // Six degrees left of straight up: over 10 units of climb it drifts about 1.05 units to the
  // side. The right bullet mirrors it with 84.
  return MakeBullet(PlayerShot(96));
}
Template PlayerBulletRight() {
  return MakeBullet(PlayerShot(84));
}

// No tag is set on the shell. TagsInteract counts untagged objects among those that hit enemies,
// so giving it a tag of its own would need a matching change there.
Template StarShell() {
  return Template([](World& w) {
    ObjectRef o = w.Create("Star shell");
    o->Add<SpriteRenderer>("star-shell", Vec2{0.6f, 0.6f});
    o->Add<CircleCollider>(0.3f);
    o->Add<AudioSource>("shot", false, 0.5f);
    Starbullet& s = o->Add<Starbullet>();
    s.Speed = 8;
    s.Fire = MuzzleFlash();
    // Steps of 20 degrees, even on both sides of straight up. The loop below runs over the
    // component's bullet slots, so there must not be more slots than headings.
    const float fan[] = {50, 70, 90, 110, 130};
    for (std::size_t i = 0; i < s.Bullet.size(); ++i) s.Bullet[i] = MakeBullet(PlayerShot(fan[i]));
    return o;
  });
}

Template PlayerRocket() {
  return Template([](World& w) {
    ObjectRef o = w.Create("Player rocket");
    o->SetTag(vocab::tag::Playerrocket);
    o->Add<SpriteRenderer>("rocket-player", Vec2{0.7f, 0.3f});
    o->Add<CircleCollider>(0.2f);
    o->Add<AudioSource>("rocket", false, 0.5f);
    // Both sides' rockets use this component, and the flag set next tells it whose rocket it is.
    Rocket& r = o->Add<Rocket>();
    r.Playerrocket = true;
    r.Speed = 5;
    r.Blasttime = 2.5f;
    r.LastFire = Explosion();
    r.firstfire = RocketFlash();
    return o;
  });
}

// Carries the same tag as the ship's bullets, so it hits enemies under the same collision rule.
Template PlayerDart(float heading) {
  return MakeDart({.name = "Player dart",
                   .tag = vocab::tag::Playerbullet1,
                   .sprite = "shot-player-guided",
                   .player = true,
                   .speed = 15,
                   .sound = "shot"},
                  heading);
}

// Shares its tag with the light enemy bullet, so contact code that goes by tag cannot tell the two
// apart.
Template EnemyDart() {
  return MakeDart({.name = "Enemy dart",
                   .tag = vocab::tag::Enemybullet1,
                   .sprite = "shot-guided",
                   .player = false,
                   .speed = 4.5f,
                   .sound = "dart"});
}

Template EnemyRocket() {
  return Template([](World& w) {
    ObjectRef o = w.Create("Enemy rocket");
    o->SetTag(vocab::tag::Enemyrocket);
    o->Add<SpriteRenderer>("rocket-enemy", Vec2{0.75f, 0.33f});
    o->Add<CircleCollider>(0.2f);
    o->Add<AudioSource>("rocket", false, 0.35f);
    Rocket& r = o->Add<Rocket>();
    r.enemyrocket = true;
    // Slow while it aims, so the boosted dash that follows can be seen coming.
    r.Speed = 1.5f;
    // Shorter than the 2.5 of the player's rocket, which also starts faster, at 5 against 1.5.
    r.Blasttime = 2;
    r.LastFire = RocketBurst();
    r.firstfire = RocketFlash();
    return o;
  });
}

// The collider is a little smaller than the picture: radius 0.16 against half a width of 0.21.
Template EnemyLightBullet() {
  return MakeBullet({.name = "Enemy bullet",
                     .tag = vocab::tag::Enemybullet1,
                     .sprite = "shot-enemy",
                     .size = {0.42f, 0.42f},
                     .radius = 0.16f,
                     .player = false,
                     .speed = 5.5f,
                     .rotate = -90});
}

// The heavy bullet is the angled one aimed straight down, so its numbers are kept in one place, in
// EnemyAngledBullet.
Template EnemyHeavyBullet() { return EnemyAngledBullet(-90); }

// `width` is what is drawn and `hitWidth` what touches. Both lasers hit over little more than half
// of the drawn width, so the beam's edges do no harm.
struct LaserDef {
  Sprite sprite;
  float width;
  float hitWidth;
  float seconds;
};

// The collider sits on the tagged root and the picture on a child, because only the picture needs
// an object of its own to be shifted.
Template MakeLaser(LaserDef def) {
  return Template([def](World& w) {
    constexpr float kLength = 16;
    ObjectRef o = w.Create("Laser");
    o->SetTag(vocab::tag::Enemylaser);
    // The beam hangs down from the muzzle: sprite and collider are centred below the object.
    ObjectRef beam = w.Create("Laser beam");
    beam->transform.SetParent(o, false);
    // Half the length down, at -8, so the beam covers 0 to -16 below the muzzle. The collider's
    // offset uses the same half length; changing one alone would part the picture from the hit
    // area.
    beam->transform.SetLocalPosition({0, -kLength / 2, 0.1f});
    beam->Add<SpriteRenderer>(def.sprite, Vec2{def.width, kLength});
    o->Add<BoxCollider>(Vec2{def.hitWidth, kLength}).offset = {0, -kLength / 2};
    // The laser has no movement component; this timer is what ends it.
    o->Add<Destroygameabjects>().Destroythis = def.seconds;
    return o;
  });
}

Template EnemyLaser() {
  return MakeLaser({.sprite = "laser", .width = 0.55f, .hitWidth = 0.3f, .seconds = 1.2f});
}

Template BossLaser() {
  return MakeLaser({.sprite = "laser-boss", .width = 1.1f, .hitWidth = 0.6f, .seconds = 1.4f});
}

Template EnemyAngledBullet(float heading) {
  BulletDef def{.name = "Enemy heavy bullet",
                .tag = vocab::tag::Enemybullet2,
                .sprite = "shot-enemy-heavy",
                .size = {0.6f, 0.6f},
                .radius = 0.24f,
                .player = false,
                .speed = 4,
                .rotate = heading};
  return MakeBullet(def);
}

}  // namespace sw::content

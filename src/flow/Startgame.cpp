/*
 * Launches a level in two steps. Start resets the shared manager's per-level state, starts the
 * music if sound is on and dresses this object as the chosen ship. Update then climbs until the
 * hand-over height, spawns the level director and the real ship, and removes this object. Start
 * must run first, because Update relies on the manager it finds.
 */
#include "flow/Startgame.h"

#include <string>

#include "flow/Entry.h"
#include "flow/Manage.h"
#include "flow/Vocabulary.h"
#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/World.h"

namespace sw {
namespace {

constexpr float kHandOverY = -5.0f;
constexpr float kDirectorY = 11.5f;

}  // namespace

void Startgame::Start() {
  World& world = GetWorld();
  if (Hidebanner) Hidebanner();
  manage = FindManage(world);
  // A level without a plan would run empty for ever: back to the menu instead.
  if (const Template* director = Entry(Managelevel, manage->Level); !director || !*director) {
    world.GetLog().Write("level " + std::to_string(manage->Level) +
                         " has no plan; back to the menu");
    world.LoadScene(vocab::scene::Menu);
    // Holds Update still, so nothing is spawned while the menu is on its way.
    noPlan = true;
    return;
  }
  manage->End = false;
  manage->Moveup = false;
  // A new play of the level: its own assists, its one continue, its pace.
  manage->Assists = {};
  manage->SafeUntil = 0;
  manage->RunAtPace();
  if (const Template* ship = Entry(Players, manage->Player)) manage->Playership = *ship;
  if (manage->Sound == 0)
    if (Ref<AudioSource> music = world.FindComponent<AudioSource>(vocab::name::Levelaudio))
      music->Play();
  shipSprite = Object().GetRef<SpriteRenderer>();
  manage->Gun = 1;
  if (const sw::Sprite* picture = Entry(Sprite, manage->Player); picture && shipSprite)
    shipSprite->sprite = *picture;
  if (const ObjectRef* flame = Entry(Fireparticle, manage->Player); flame && *flame)
    (*flame)->SetActive(true);
}

void Startgame::Update() {
  if (noPlan) return;
  Transform& t = GetTransform();
  t.Translate({0, Speed * DeltaTime(), 0});
  const Vec3 p = t.Position();
  // The ship appears wherever the climb has got to, so there is no jump. At speed 3 and 60 frames
  // a second a step is 0.05, so that is at most about 0.05 above -5.
  if (p.y < kHandOverY) return;

  World& world = GetWorld();
  if (const Template* director = Entry(Managelevel, manage->Level))
    if (ObjectRef copy = world.Spawn(*director, {p.x, kDirectorY, p.z}))
      copy->SetName(std::string(vocab::name::Managelevel));
  if (const Template* ship = Entry(Players, manage->Player))
    if (ObjectRef copy = world.Spawn(*ship, p)) copy->SetName(std::string(vocab::name::Player));
  world.Remove(Self());
}

}  // namespace sw

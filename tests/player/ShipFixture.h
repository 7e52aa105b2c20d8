#pragma once

#include <string>

#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Sprite.h"
#include "platform/Template.h"
#include "player/Move.h"
#include "player/Player.h"
#include "support/Level.h"

namespace sw::test {

// A level with the touch area and ship 1's shape: three muzzles, named shot templates that stay
// where they are spawned, and an explosion "Boom".
class ShipHarness : public LevelHarness {
 public:
  static constexpr Vec3 kStart{0, -5, -5};

  ShipHarness() {
    Build([this](World& w) {
      touch = w.Create("Touch area");
      touch->Add<BoxCollider>(Vec2{12, 9}).offset = {0, -7};
      touch->Add<Move>();

      ship = w.Create(std::string(vocab::name::Player));
      ship->SetTag(vocab::tag::Player);
      ship->transform.SetPosition(kStart);
      ship->Add<SpriteRenderer>("ship1", Vec2{1.2f, 1.2f});
      ship->Add<BoxCollider>(Vec2{0.8f, 0.8f});
      Player& p = ship->Add<Player>();
      p.Shottime = 0.25f;
      p.Speed = 6;
      p.Damage1 = 10;
      p.Damage2 = 20;
      p.Playersprite = {"ship1", "ship1-bank"};
      p.Bullet = {Shot("B0"), Shot("B1"), Shot("B2")};
      p.Starbullet = Shot("Star");
      p.Myrocket = Shot("Rocket shot");
      p.Fire = Shot("Boom");
      const Vec3 muzzles[] = {{-0.4f, 0.3f, 0}, {0, 0.6f, 0}, {0.4f, 0.3f, 0}};
      for (std::size_t i = 0; i < 3; ++i) {
        ObjectRef m = w.Create("muzzle");
        m->transform.SetParent(ship, false);
        m->transform.SetLocalPosition(muzzles[i]);
        p.Targets[i] = m;
      }
      return ship;
    });
    Step();
  }

  static Template Shot(std::string name) {
    return Template([name](World& w) { return w.Create(name); });
  }

  Player& Ship() { return *ship->Get<Player>(); }

  // Something tagged `tag` touches the ship in the next physics step, and is gone after it.
  void Touch(std::string_view tag) {
    ObjectRef thing = Build([&](World& w) {
      return AddTagged(w, "touching", tag, ship->transform.Position(), {0.5f, 0.5f});
    });
    Step();
    world.Remove(thing);
  }

  // Removes every shot spawned so far, so a test counts only what follows.
  void ClearShots() {
    for (const char* name : {"B0", "B1", "B2", "Star", "Rocket shot"})
      for (const ObjectRef& o : Named(name)) world.Remove(o);
  }

  ObjectRef touch;
  ObjectRef ship;
};

}  // namespace sw::test

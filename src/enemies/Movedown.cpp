#include "enemies/Movedown.h"

#include "flow/Vocabulary.h"
#include "platform/Transform.h"
#include "platform/World.h"

namespace sw {

void Movedown::Start() {
  GetTransform().ClearParent(true);
}

void Movedown::Update() {
  GetTransform().Translate({0, -Speed * DeltaTime(), 0});
}

void Movedown::ContactBegin(const Contact& contact) {
  // The ship applies the item's effect on its side of the same contact.
  if (!contact.CompareTag(vocab::tag::Player) || !Score) return;
  World& world = GetWorld();
  world.Spawn(Particle, GetTransform().Position());
  world.Remove(Self());
}

}  // namespace sw

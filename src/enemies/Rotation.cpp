/*
 * Adds the frame's share of `Speed` to the local angle, so the turning rate does not depend on
 * frame rate.
 */
#include "enemies/Rotation.h"

#include "platform/Transform.h"

namespace sw {

void Rotation::Update() {
  Transform& transform = GetTransform();
  transform.SetLocalRotation(transform.LocalRotation() + Speed * DeltaTime());
}

}  // namespace sw

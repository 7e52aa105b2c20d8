#include "projectiles/Heading.h"

#include "platform/Transform.h"

namespace sw {

void Heading::Created() {
  // Created runs once the spawn has placed and turned the copy.
  Transform& transform = GetTransform();
  transform.SetRotation(transform.Rotation() + Degrees);
}

}  // namespace sw

/*
 * Reaches the object, world, clock and sequences through pointers that are null until the object
 * takes the component in and the world registers it, so no constructor may call these.
 */
#include "platform/Component.h"

#include "platform/Transform.h"

namespace sw {

ObjectRef Component::Self() const {
  return ObjectRef(transform_->world_, transform_->self_);
}
World& Component::GetWorld() const {
  return *transform_->world_;
}
Transform& Component::GetTransform() const {
  return *transform_;
}
float Component::DeltaTime() const {
  return *deltaTime_;
}

void Component::StartSequence(Sequence sequence) {
  sequences_->Start(transform_->self_, this, std::move(sequence));
}

void Component::StopSequences() {
  sequences_->EndOwnedBy(this);
}

}  // namespace sw

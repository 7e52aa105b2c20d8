#include "platform/Component.h"

#include "platform/GameObject.h"
#include "platform/World.h"

namespace sw {

ObjectRef Component::Self() const {
  return object_->Ref();
}
World& Component::GetWorld() const {
  return object_->GetWorld();
}
Transform& Component::GetTransform() const {
  return object_->transform;
}
float Component::DeltaTime() const {
  return GetWorld().DeltaTime();
}

void Component::StartSequence(Sequence sequence) {
  GetWorld().Sequences().Start(object_->Id(), this, std::move(sequence));
}

void Component::StopSequences() {
  GetWorld().Sequences().EndOwnedBy(this);
}

}  // namespace sw

#include "platform/GameObject.h"

#include "platform/World.h"

namespace sw {

GameObject::GameObject(World& world, ObjectId id, std::string name, std::uint64_t serial)
    : world_(&world), id_(id), name_(std::move(name)), serial_(serial) {}

void GameObject::SetName(std::string name) {
  if (name == name_) return;
  std::string old = std::exchange(name_, std::move(name));
  world_->Renamed(*this, old);
}

void GameObject::SetTag(std::string_view tag) {
  const Tag next = Tag::Of(tag);
  if (next == tag_) return;
  const Tag old = std::exchange(tag_, next);
  world_->Retagged(*this, old);
}

bool GameObject::ActiveInHierarchy() const {
  for (const GameObject* o = this; o; o = world_->Get(o->transform.parent_))
    if (!o->active_) return false;
  return true;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  component->object_ = this;
  Component* raw = component.get();
  components_.push_back(std::move(component));
  world_->Register(*raw);
}

}  // namespace sw

#include "platform/GameObject.h"

#include "platform/Component.h"
#include "platform/World.h"

namespace sw {

GameObject::GameObject(World& world, ObjectId id, std::string name, std::uint64_t serial)
    : transform(world, id), world_(&world), id_(id), name_(std::move(name)), serial_(serial) {}

GameObject::~GameObject() = default;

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

void GameObject::SetActive(bool active) {
  if (active == active_) return;
  active_ = active;
  RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
  const GameObject* parent = world_->Get(transform.parent_);
  const bool now = active_ && (!parent || parent->activeInHierarchy_);
  if (now == activeInHierarchy_) return;  // nor does anything change below
  activeInHierarchy_ = now;
  for (ObjectId child : transform.children_)
    if (GameObject* c = world_->Get(child)) c->RefreshActiveInHierarchy();
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  component->object_ = this;
  Component* raw = component.get();
  components_.push_back(std::move(component));
  world_->Register(*raw);
}

}  // namespace sw

/*
 * Keeps an object's name, tag and active state current and takes ownership of its components. Each
 * setter returns early when nothing changes, and stores the new value before it tells the world or
 * walks down to the children.
 */
#include "platform/GameObject.h"

#include "platform/Component.h"
#include "platform/WorldLinks.h"

namespace sw {

GameObject::GameObject(World& world, ObjectId id, std::string name, std::uint64_t serial)
    : transform(world, id), world_(&world), id_(id), name_(std::move(name)), serial_(serial) {}

GameObject::~GameObject() = default;

void GameObject::SetName(std::string name) {
  if (name == name_) return;
  std::string old = std::exchange(name_, std::move(name));
  links::Renamed(*world_, *this, old);
}

void GameObject::SetTag(std::string_view tag) {
  const Tag next = Tag::Of(tag);
  if (next == tag_) return;
  const Tag old = std::exchange(tag_, next);
  links::Retagged(*world_, *this, old);
}

void GameObject::SetActive(bool active) {
  if (active == active_) return;
  active_ = active;
  RefreshActiveInHierarchy();
}

// Reads the parent's cached flag instead of climbing the tree, so a parent has to be refreshed
// before its children; storing the flag ahead of the recursion ensures that.
void GameObject::RefreshActiveInHierarchy() {
  const GameObject* parent = links::Get(*world_, transform.parent_);
  const bool now = active_ && (!parent || parent->activeInHierarchy_);
  if (now == activeInHierarchy_) return;  // nor does anything change below
  activeInHierarchy_ = now;
  for (ObjectId child : transform.children_)
    if (GameObject* c = links::Get(*world_, child)) c->RefreshActiveInHierarchy();
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  // Both back links are set before the world is handed the component.
  component->object_ = this;
  component->transform_ = &transform;
  Component* raw = component.get();
  components_.push_back(std::move(component));
  links::Register(*world_, *raw);
}

}  // namespace sw

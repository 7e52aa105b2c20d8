#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Handle.h"
#include "platform/Tag.h"
#include "platform/Transform.h"

namespace sw {

// Only named here: component code includes this header. A T added or looked up is a component
// whose header the caller includes.
class Component;

class GameObject {
 public:
  GameObject(World& world, ObjectId id, std::string name, std::uint64_t serial);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  World& GetWorld() const { return *world_; }
  ObjectId Id() const { return id_; }
  ObjectRef Ref() const { return ObjectRef(world_, id_); }
  std::uint64_t Serial() const { return serial_; }  // creation order

  const std::string& Name() const { return name_; }
  // Both keep the world's look-up indexes up to date.
  void SetName(std::string name);
  Tag GetTag() const { return tag_; }
  void SetTag(std::string_view tag);
  bool CompareTag(std::string_view tag) const { return tag_.Is(tag); }

  bool ActiveSelf() const { return active_; }
  // Kept up to date as objects are switched on and off and change parents: asked for every
  // collider, sprite and look-up each frame, changed a few times a game.
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  // Marked objects still exist until the end of the frame.
  bool Removing() const { return removing_; }

  Transform transform;

  // Adds a component; its `Created` runs once the template or scene being built is complete.
  template <class T, class... Args>
  T& Add(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    Attach(std::move(component));
    return ref;
  }

  template <class T>
  T* Get() const {
    for (const auto& c : components_)
      if (auto* typed = dynamic_cast<T*>(c.get())) return typed;
    return nullptr;
  }
  template <class T>
  sw::Ref<T> GetRef() const {
    return sw::Ref<T>(Ref(), Get<T>());
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

 private:
  friend class World;
  friend class Transform;
  void RefreshActiveInHierarchy();
  void Attach(std::unique_ptr<Component> component);

  World* world_;
  ObjectId id_;
  std::string name_;
  Tag tag_;
  std::uint64_t serial_;
  bool active_ = true;
  bool activeInHierarchy_ = true;
  bool removing_ = false;
  bool keepOnLoad_ = false;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace sw

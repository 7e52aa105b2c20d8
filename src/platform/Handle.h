#pragma once

#include <cassert>
#include <cstdint>

namespace sw {

class World;
class GameObject;

// Slot index plus generation. Generation 0 never names a live object, so a default id is empty.
struct ObjectId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  constexpr bool operator==(const ObjectId&) const = default;
};

// A link to a scene object that outlives a call. It reads as empty once the object's removal has
// taken effect; it never dangles.
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(World* world, ObjectId id) : world_(world), id_(id) {}

  // True while the object exists (including the rest of the frame in which it was removed).
  explicit operator bool() const { return Get() != nullptr; }
  GameObject* Get() const;
  GameObject* operator->() const {
    GameObject* object = Get();
    assert(object && "dereferencing an empty object reference");
    return object;
  }
  GameObject& operator*() const { return *operator->(); }

  ObjectId Id() const { return id_; }
  World* GetWorld() const { return world_; }
  void Reset() { *this = ObjectRef(); }
  bool operator==(const ObjectRef& o) const {
    return id_ == o.id_ && (id_.generation == 0 || world_ == o.world_);
  }

 private:
  World* world_ = nullptr;
  ObjectId id_;
};

// A link to a component of type T. Components live exactly as long as their object, so the cached
// pointer is valid whenever the object reference is.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(ObjectRef object, T* component) : object_(object), component_(component) {}

  explicit operator bool() const { return component_ != nullptr && static_cast<bool>(object_); }
  T* Get() const { return *this ? component_ : nullptr; }
  T* operator->() const {
    assert(*this && "dereferencing an empty component reference");
    return component_;
  }
  T& operator*() const { return *operator->(); }
  const ObjectRef& Object() const { return object_; }
  void Reset() { *this = Ref(); }

 private:
  ObjectRef object_;
  T* component_ = nullptr;
};

}  // namespace sw

#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sw {

class World;
class GameObject;

// Slot index plus generation. Generation 0 never names a live object, so a default id is empty.
struct ObjectId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  constexpr bool operator==(const ObjectId&) const = default;
};

namespace handle {

// T as the compiler spells it, read at compile time so that a failing handle can name what it
// held without RTTI.
template <class T>
constexpr std::string_view TypeName() {
  // GCC: "... TypeName() [with T = X; std::string_view = ...]", clang: "... TypeName() [T = X]".
  const std::string_view f = __PRETTY_FUNCTION__;
  const std::size_t start = f.find("T = ") + 4;
  const std::size_t semicolon = f.find(';', start);
  const std::size_t end = semicolon != std::string_view::npos ? semicolon : f.rfind(']');
  return f.substr(start, end - start);
}

// A handle was followed although it is empty: one line on stderr naming the handle's type and
// why it is empty, then abort. An empty `component` means an ObjectRef; `hasComponent` tells a
// Ref that never found its component from one whose object is gone.
[[noreturn]] void Dangling(std::string_view component, ObjectId id, bool hasComponent = true);

}  // namespace handle

// A link to a scene object that outlives a call. It reads as empty once the object's removal has
// taken effect; it never dangles. Following an empty one stops the game in every build.
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(World* world, ObjectId id) : world_(world), id_(id) {}

  // True while the object exists (including the rest of the frame in which it was removed).
  explicit operator bool() const { return Get() != nullptr; }
  GameObject* Get() const;
  GameObject* operator->() const {
    GameObject* object = Get();
    if (!object) [[unlikely]]
      handle::Dangling({}, id_);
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
// pointer is valid whenever the object reference is, and is never read when it is not.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(ObjectRef object, T* component) : object_(object), component_(component) {}

  explicit operator bool() const { return component_ != nullptr && static_cast<bool>(object_); }
  T* Get() const { return *this ? component_ : nullptr; }
  T* operator->() const {
    if (!*this) [[unlikely]]
      handle::Dangling(handle::TypeName<T>(), object_.Id(), component_ != nullptr);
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

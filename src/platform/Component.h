#pragma once

#include <string_view>

#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Sequence.h"
#include "platform/Tag.h"

namespace sw {

class Collider;
class Transform;

// What a contact callback learns about the other collider. `other` reads empty when the partner
// was removed; its tag stays readable.
struct Contact {
  ObjectRef other;
  Collider* collider = nullptr;  // null when the partner is gone
  Tag tag;
  bool CompareTag(std::string_view name) const { return tag.Is(name); }
};

struct Pointer {
  Vec2 screen;  // pixels, y down
  Vec2 world;   // world units, y up
};

// Base of every behaviour. The engine calls the hooks in the order of one frame (docs/engine.md);
// a component belongs to exactly one object and is destroyed with it.
class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  virtual void Created() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void ContactBegin(const Contact&) {}
  virtual void ContactStay(const Contact&, float /*stepSeconds*/) {}
  virtual void ContactEnd(const Contact&) {}
  virtual void Drag(const Pointer&) {}
  virtual void Release(const Pointer&) {}

  GameObject& Object() const { return *object_; }
  ObjectRef Self() const;
  World& GetWorld() const;
  Transform& GetTransform() const;
  bool Started() const { return started_; }

  // Frame time: 1/60 s times the global time scale.
  float DeltaTime() const;
  void StartSequence(Sequence sequence);
  void StopSequences();

 protected:
  // Scaled game seconds so far (World::GameSeconds).
  double GameSeconds() const { return sequences_->Clock(); }

 private:
  friend class World;
  friend class GameObject;
  GameObject* object_ = nullptr;
  // Set as the object takes the component in, and the world registers it: what it reads every
  // frame is a load away, with no call into the world's code.
  Transform* transform_ = nullptr;
  const float* deltaTime_ = nullptr;
  SequenceRunner* sequences_ = nullptr;
  bool created_ = false;
  bool started_ = false;
};

// A handle to a component, for links that outlive a call.
template <class T>
Ref<T> MakeRef(T& component) {
  return Ref<T>(component.Self(), &component);
}

}  // namespace sw

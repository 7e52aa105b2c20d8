#pragma once

#include <vector>

#include "platform/Handle.h"
#include "platform/Math.h"

namespace sw {

// Position (x, y, z), rotation about z in degrees and scale, relative to the parent. z orders
// layers and is not rotated or scaled.
class Transform {
 public:
  // The transform of the object `self` in `world`; it finds its parent and children there.
  Transform(World& world, ObjectId self) : world_(&world), self_(self) {}

  Vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) { localPosition_ = p; }
  float LocalRotation() const { return localRotation_; }
  void SetLocalRotation(float degrees);
  Vec2 LocalScale() const { return localScale_; }
  void SetLocalScale(Vec2 s) { localScale_ = s; }

  Vec3 Position() const;
  void SetPosition(Vec3 world);
  float Rotation() const;
  void SetRotation(float worldDegrees);
  Vec2 LossyScale() const;

  // Moves along the world axes.
  void Translate(Vec3 delta);
  // Moves along the object's own rotated axes (scale does not stretch the step).
  void TranslateSelf(Vec3 delta);

  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;

  ObjectRef Parent() const;
  // keepWorld: the object stays where it is on screen; otherwise its local values are kept.
  void SetParent(const ObjectRef& parent, bool keepWorld = true);
  void ClearParent(bool keepWorld = true) { SetParent(ObjectRef(), keepWorld); }
  const std::vector<ObjectId>& Children() const { return children_; }

 private:
  friend class World;
  friend class GameObject;
  friend class Component;  // a component finds its world and its object's id here
  const Transform* ParentTransform() const;

  World* world_;
  ObjectId self_;
  Vec3 localPosition_;
  float localRotation_ = 0;
  // cos and sin of localRotation_, worked out when it is set: points are turned far more often.
  float turnCos_ = 1, turnSin_ = 0;
  Vec2 localScale_{1, 1};
  ObjectId parent_;
  std::vector<ObjectId> children_;
};

}  // namespace sw

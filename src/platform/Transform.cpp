/*
 * Works out an object's place in the world from its local values, level by level up the chain of
 * parents. World values are not cached, so each read walks the chain again, and the world setters
 * convert back through the parent to local values. Parents and children are held as ids and looked
 * up when needed.
 */
#include "platform/Transform.h"

#include "platform/Trig.h"
#include "platform/WorldLinks.h"

namespace sw {

const Transform* Transform::ParentTransform() const {
  // Most objects have none: an empty id names no object, so the world need not be asked.
  return parent_.generation == 0 ? nullptr : links::TransformOf(*world_, parent_);
}

// Scales, turns, then moves, and hands the result to the parent. Scale 2, a turn of 180 degrees
// and position (5, 0) take (1, 0) to (2, 0), (-2, 0) and (3, 0).
Vec3 Transform::TransformPoint(Vec3 local) const {
  const Vec2 scaled{local.x * localScale_.x, local.y * localScale_.y};
  const Vec2 turned = Rotate(scaled, turnCos_, turnSin_);
  const Vec3 inParent{localPosition_.x + turned.x, localPosition_.y + turned.y,
                      localPosition_.z + local.z};
  const Transform* parent = ParentTransform();
  return parent ? parent->TransformPoint(inParent) : inParent;
}

// Undoes TransformPoint in reverse: the outermost parent first, then this object's move, turn and
// scale.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  const Transform* parent = ParentTransform();
  const Vec3 inParent = parent ? parent->InverseTransformPoint(world) : world;
  const Vec2 d = RotateDegrees({inParent.x - localPosition_.x, inParent.y - localPosition_.y},
                               -localRotation_);
  // A zero scale cannot be undone, so that axis is divided by 1 instead.
  const float sx = localScale_.x != 0 ? localScale_.x : 1.0f;
  const float sy = localScale_.y != 0 ? localScale_.y : 1.0f;
  return {d.x / sx, d.y / sy, inParent.z - localPosition_.z};
}

Vec3 Transform::Position() const {
  const Transform* parent = ParentTransform();
  return parent ? parent->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vec3 world) {
  const Transform* parent = ParentTransform();
  localPosition_ = parent ? parent->InverseTransformPoint(world) : world;
}

float Transform::Rotation() const {
  const Transform* parent = ParentTransform();
  return parent ? parent->Rotation() + localRotation_ : localRotation_;
}

void Transform::SetLocalRotation(float degrees) {
  localRotation_ = degrees;
  const float r = degrees * kDegToRad;
  // `localRotation_` must change only together with this pair, or points would go on being turned
  // by the old angle.
  SinCos(r, turnSin_, turnCos_);
}

void Transform::SetRotation(float worldDegrees) {
  const Transform* parent = ParentTransform();
  SetLocalRotation(parent ? worldDegrees - parent->Rotation() : worldDegrees);
}

// A plain product per axis, which ignores any rotation between the levels.
Vec2 Transform::LossyScale() const {
  const Transform* parent = ParentTransform();
  if (!parent) return localScale_;
  const Vec2 p = parent->LossyScale();
  return {p.x * localScale_.x, p.y * localScale_.y};
}

void Transform::Translate(Vec3 delta) {
  // Most movers have no parent: their world position is their local one.
  if (!ParentTransform()) {
    localPosition_ = localPosition_ + delta;
    return;
  }
  SetPosition(Position() + delta);
}

void Transform::TranslateSelf(Vec3 delta) {
  const Vec2 step = ParentTransform() ? RotateDegrees(delta.xy(), Rotation())
                                      : Rotate(delta.xy(), turnCos_, turnSin_);
  Translate({step.x, step.y, delta.z});
}

ObjectRef Transform::Parent() const {
  return links::Get(*world_, parent_) ? ObjectRef(world_, parent_) : ObjectRef();
}

// The cycle check comes before any change, since the recursive world getters would never return
// from a cycle.
void Transform::SetParent(const ObjectRef& parent, bool keepWorld) {
  Transform* newParent = parent ? links::TransformOf(*parent.GetWorld(), parent.Id()) : nullptr;
  // Refuse cycles: an object cannot become a child of itself or of its own descendant.
  for (const Transform* p = newParent; p; p = links::TransformOf(*world_, p->parent_))
    if (p == this) return;

  // Read while the old parent is still in place; afterwards they would be worked out through the
  // new one.
  const Vec3 position = Position();
  const float rotation = Rotation();
  const Vec2 scale = LossyScale();
  if (Transform* old = links::TransformOf(*world_, parent_)) std::erase(old->children_, self_);
  parent_ = newParent ? parent.Id() : ObjectId();
  links::Reparented(*world_, self_);
  if (newParent) newParent->children_.push_back(self_);
  if (!keepWorld) return;
  SetPosition(position);
  SetRotation(rotation);
  if (newParent) {
    const Vec2 p = newParent->LossyScale();
    // A world scale of 6 under a parent scale of 2 becomes a local 3.
    localScale_ = {p.x != 0 ? scale.x / p.x : scale.x, p.y != 0 ? scale.y / p.y : scale.y};
  } else {
    localScale_ = scale;
  }
}

}  // namespace sw

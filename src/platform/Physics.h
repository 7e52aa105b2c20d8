#pragma once

#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Tag.h"

namespace sw {

class Physics;

// A 2D trigger collider in world space, following its object's position, rotation and scale.
// It joins the physics step once it has started.
class Collider : public Component {
 public:
  enum class Shape { Box, Circle };

  bool enabled = true;
  Vec2 offset;

  Shape GetShape() const { return shape_; }
  void Start() override;

 protected:
  explicit Collider(Shape shape) : shape_(shape) {}

 private:
  friend class Physics;
  Shape shape_;
  std::uint32_t id_ = 0;  // registration order; never reused
  std::size_t slot_ = 0;  // index in the physics list while registered
  bool registered_ = false;
};

class BoxCollider : public Collider {
 public:
  BoxCollider() : Collider(Shape::Box) {}
  explicit BoxCollider(Vec2 extent) : Collider(Shape::Box), size(extent) {}
  Vec2 size{1, 1};
};

class CircleCollider : public Collider {
 public:
  CircleCollider() : Collider(Shape::Circle) {}
  explicit CircleCollider(float r) : Collider(Shape::Circle), radius(r) {}
  float radius = 0.5f;
};

// Overlap tests between all registered trigger colliders, with contact begin, stay and end.
// The broad phase hashes bounding boxes into a uniform grid, so a step costs about linear time in
// the number of colliders.
class Physics {
 public:
  Physics() = default;
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  void Add(Collider& collider);
  void Remove(Collider& collider);

  // Finds this step's overlaps and delivers begin (new), stay (lasting) and end (ended, also
  // for partners removed or switched off since the last step).
  void Step(float stepSeconds);

  // Whether two colliders overlap where they are now (both enabled and active).
  bool Overlaps(Collider& a, Collider& b) const;

  // The collider under a world point nearest the camera (lowest z), or null.
  Collider* HitTest(Vec2 point) const;

  // Pairs of colliders with these tags are never tested and make no contacts, in either order.
  // By default every pair collides; a game sets its table up once.
  void IgnorePairs(Tag a, Tag b, bool ignore = true);
  bool Ignores(Tag a, Tag b) const {
    const std::size_t i = a.Index(), j = b.Index();
    return i < ignoredSide_ && j < ignoredSide_ && ignored_[i * ignoredSide_ + j];
  }

  std::size_t ColliderCount() const { return colliders_.size(); }
  std::size_t ContactCount() const { return contacts_.size(); }

  // Grid cell edge in world units; about the size of a typical collider.
  float cellSize = 1.5f;

 private:
  struct Body {
    Collider* collider;
    ObjectRef object;
    Tag tag;
    std::uint32_t id;
    Vec2 min, max;  // bounding box
    Vec2 center;
    Vec2 axisX;  // box axes (unit); unused by circles
    Vec2 half;   // box half extents, or (radius, radius)
    bool circle;
  };
  struct CellEntry {
    std::int32_t cx, cy;
    std::uint32_t body;
  };
  struct ContactRecord {
    std::uint64_t key;
    Collider* a;
    Collider* b;
    ObjectRef objectA, objectB;
    Tag tagA, tagB;
  };

  bool MakeBody(Collider& c, Body& out) const;
  static bool Overlap(const Body& a, const Body& b);
  static bool Contains(const Body& b, Vec2 p);
  // A few bodies are swept along y; a crowd goes through a grid, which costs more to set up
  // but does not slow down when many bodies share a column.
  static constexpr std::size_t kSweepUpTo = 96;
  void FindPairs();
  void SweepPairs();
  void TestPair(std::uint32_t i, std::uint32_t j);
  void Deliver(const ContactRecord& r, int kind, float stepSeconds) const;

  std::vector<Collider*> colliders_;
  std::vector<std::uint8_t> ignored_;  // square table by Tag::Index(), symmetric
  std::size_t ignoredSide_ = 0;
  std::uint32_t nextId_ = 1;
  std::vector<ContactRecord> contacts_;  // the last step's overlaps, sorted by key

  // Scratch buffers, kept to avoid allocating every step.
  std::vector<Body> bodies_;
  std::vector<CellEntry> entries_;
  std::vector<CellEntry> sorted_;
  std::vector<std::uint32_t> bucketStart_;
  std::vector<std::uint32_t> oversized_;
  struct Extent {
    float from, to;     // along y
    float left, right;  // along x
    std::uint32_t body;
  };
  std::vector<Extent> sweep_;
  struct Candidate {
    std::uint64_t key;
    std::uint32_t i, j;
  };
  std::vector<Candidate> pairs_;
  std::vector<ContactRecord> current_;
};

}  // namespace sw

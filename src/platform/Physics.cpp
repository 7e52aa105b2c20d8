/*
 * Turns the registered colliders into contact callbacks. Step rebuilds bodies_ from the colliders,
 * FindPairs proposes pairs by a sweep or a grid, TestPair confirms them, and the result, sorted by
 * key, is merged with contacts_ from the step before, which decides what Deliver reports. Body
 * indices hold for one step only, while collider ids last across steps and so form the pair keys.
 * Overlaps and HitTest build their own bodies, so they see colliders where they are now rather
 * than where the last step found them.
 */
#include "platform/Physics.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/Trig.h"
#include "platform/WorldLinks.h"

namespace sw {
namespace {

// A collider spanning more cells than this is tested against every body instead of being
// written into thousands of cells (a full-screen laser, a broken scale).
constexpr std::int64_t kMaxCellsPerBody = 256;

enum ContactKind { kBegin, kStay, kEnd };

// The smaller id goes in the high half, so both orders give one key: ids 5 and 2 give (2 << 32) |
// 5 either way. Distinct pairs cannot share a key.
std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
  return a < b ? (std::uint64_t{a} << 32u) | b : (std::uint64_t{b} << 32u) | a;
}

// The casts to unsigned make negative cells and overflowing products wrap in a defined way.
// Different cells may share a hash, so users of a bucket must still compare cx and cy.
std::uint32_t CellHash(std::int32_t cx, std::int32_t cy) {
  return static_cast<std::uint32_t>(cx) * 73856093u ^ static_cast<std::uint32_t>(cy) * 19349663u;
}

bool Finite(Vec2 v) {
  return std::isfinite(v.x) && std::isfinite(v.y);
}

// Projected half length of a box on an axis.
float Radius(Vec2 axisX, Vec2 half, Vec2 axis) {
  // The second box axis is the first turned a quarter counter-clockwise. For half extents (2, 1)
  // at 45 degrees, the projection on the x axis is 0.707 * 2 + 0.707 * 1, about 2.12.
  const Vec2 axisY{-axisX.y, axisX.x};
  return std::abs(Dot(axisX, axis)) * half.x + std::abs(Dot(axisY, axis)) * half.y;
}

}  // namespace

void Collider::Start() {
  links::GetPhysics(GetWorld()).Add(*this);
}

void Physics::Add(Collider& collider) {
  // A second call changes nothing, so a collider holds one slot and one id. Adding it again after
  // Remove gives it a fresh id, and its pairs then count as new contacts.
  if (collider.registered_) return;
  collider.registered_ = true;
  collider.id_ = nextId_++;
  collider.slot_ = colliders_.size();
  colliders_.push_back(&collider);
}

void Physics::Remove(Collider& collider) {
  if (!collider.registered_) return;
  const std::size_t slot = collider.slot_;
  // The last collider fills the gap and learns its new slot, which avoids a search but changes the
  // list order. When the removed one is last, it is copied onto itself and popped. contacts_ is
  // left alone, so the next step can still report the end.
  colliders_[slot] = colliders_.back();
  colliders_[slot]->slot_ = slot;
  colliders_.pop_back();
  collider.registered_ = false;
}

void Physics::IgnorePairs(Tag a, Tag b, bool ignore) {
  const std::size_t need = std::max(a.Index(), b.Index()) + 1;
  if (need > ignoredSide_) {
    // A wider table has a longer row stride, so entries are moved one by one rather than by
    // resizing: going from side 2 to 4, entry (1, 0) moves from index 2 to index 4.
    std::vector<std::uint8_t> grown(need * need, 0);
    const std::size_t old = ignoredSide_;
    for (std::size_t i = 0; i < old; ++i)
      for (std::size_t j = 0; j < old; ++j) grown[i * need + j] = ignored_[i * old + j];
    ignored_.swap(grown);
    ignoredSide_ = need;
  }
  const std::size_t n = ignoredSide_;
  // Both mirror cells are written so that Ignores may look up either order.
  ignored_[a.Index() * n + b.Index()] = ignore;
  ignored_[b.Index() * n + a.Index()] = ignore;
}

// Takes a snapshot of the collider in world space. False means it takes no part in tests, and out
// may then be only partly filled.
bool Physics::MakeBody(Collider& c, Body& out) const {
  if (!c.enabled) return false;
  GameObject& object = c.Object();
  if (!object.ActiveInHierarchy()) return false;
  const Transform& t = object.transform;
  const Vec2 scale = t.LossyScale();
  const Vec3 center = t.TransformPoint({c.offset.x, c.offset.y, 0});
  out.collider = &c;
  out.object = object.Ref();
  out.tag = object.GetTag();
  out.id = c.id_;
  out.center = center.xy();
  if (c.GetShape() == Collider::Shape::Circle) {
    // A circle stays a circle under uneven scale by taking the larger factor: radius 0.5 with
    // scale (2, -3) gives 1.5.
    const float r =
        static_cast<CircleCollider&>(c).radius * std::max(std::abs(scale.x), std::abs(scale.y));
    out.circle = true;
    out.half = {r, r};
    out.axisX = {1, 0};
    out.min = out.center - out.half;
    out.max = out.center + out.half;
  } else {
    const Vec2 size = static_cast<BoxCollider&>(c).size;
    const float radians = t.Rotation() * kDegToRad;
    out.circle = false;
    // Mirrored objects have negative scale; the absolute value keeps the half extents from turning
    // the box inside out.
    out.half = {std::abs(size.x * scale.x) * 0.5f, std::abs(size.y * scale.y) * 0.5f};
    SinCos(radians, out.axisX.y, out.axisX.x);
    // Projecting the turned box on the world axes gives its bounding box: half extents (2, 1) at
    // 90 degrees give (1, 2).
    const Vec2 extent{Radius(out.axisX, out.half, {1, 0}), Radius(out.axisX, out.half, {0, 1})};
    out.min = out.center - extent;
    out.max = out.center + extent;
  }
  // A NaN edge would break the ordering std::sort needs in SweepPairs, so such a body is left out.
  return Finite(out.min) && Finite(out.max);
}

bool Physics::Overlap(const Body& a, const Body& b) {
  if (a.circle && b.circle) {
    const Vec2 d = b.center - a.center;
    const float r = a.half.x + b.half.x;
    // Comparing squares saves the root. The strict test means shapes that merely touch do not
    // overlap, as in the other branches.
    return Dot(d, d) < r * r;
  }
  if (a.circle || b.circle) {
    const Body& circle = a.circle ? a : b;
    const Body& box = a.circle ? b : a;
    const Vec2 d = circle.center - box.center;
    const Vec2 axisY{-box.axisX.y, box.axisX.x};
    // Clamping the centre in the box's own frame yields the nearest point of the box. With half
    // extents (1, 1) at the origin and a circle at (3, 0), that is (1, 0) and the gap is 2. A
    // centre inside the box gives a gap of zero.
    const Vec2 local{std::clamp(Dot(d, box.axisX), -box.half.x, box.half.x),
                     std::clamp(Dot(d, axisY), -box.half.y, box.half.y)};
    const Vec2 nearest = box.center + box.axisX * local.x + axisY * local.y;
    const Vec2 gap = circle.center - nearest;
    return Dot(gap, gap) < circle.half.x * circle.half.x;
  }
  // Separating axes: the two axes of each box.
  const Vec2 d = b.center - a.center;
  const Vec2 axes[4] = {a.axisX, {-a.axisX.y, a.axisX.x}, b.axisX, {-b.axisX.y, b.axisX.x}};
  for (const Vec2& axis : axes)
    if (std::abs(Dot(d, axis)) >= Radius(a.axisX, a.half, axis) + Radius(b.axisX, b.half, axis))
      return false;
  return true;
}

bool Physics::Contains(const Body& b, Vec2 p) {
  const Vec2 d = p - b.center;
  // Edges count as inside here, unlike in Overlap.
  if (b.circle) return Dot(d, d) <= b.half.x * b.half.x;
  const Vec2 axisY{-b.axisX.y, b.axisX.x};
  return std::abs(Dot(d, b.axisX)) <= b.half.x && std::abs(Dot(d, axisY)) <= b.half.y;
}

void Physics::TestPair(std::uint32_t i, std::uint32_t j) {
  const Body& a = bodies_[i];
  const Body& b = bodies_[j];
  // Two colliders on one object never make contact with each other. The tag and bounding box
  // checks follow because they cost less than the exact test.
  if (a.object.Id() == b.object.Id()) return;
  if (Ignores(a.tag, b.tag)) return;
  if (a.max.x <= b.min.x || b.max.x <= a.min.x || a.max.y <= b.min.y || b.max.y <= a.min.y) return;
  if (!Overlap(a, b)) return;
  pairs_.push_back({PairKey(a.id, b.id), i, j});
}

void Physics::SweepPairs() {
  // Bodies by bottom edge (the field is taller than wide, so fewer share a stretch of y than
  // of x); each is tested only against those that start before it ends.
  sweep_.resize(bodies_.size());
  for (std::uint32_t i = 0; i < sweep_.size(); ++i)
    sweep_[i] = {bodies_[i].min.y, bodies_[i].max.y, bodies_[i].min.x, bodies_[i].max.x, i};
  std::sort(sweep_.begin(), sweep_.end(),
            [](const Extent& a, const Extent& b) { return a.from < b.from; });
  for (std::size_t p = 0; p < sweep_.size(); ++p) {
    const Extent& e = sweep_[p];
    // Since the list is sorted by lower edge, the first body starting at or above e.to ends the
    // search: nothing after it can reach down to e.
    for (std::size_t q = p + 1; q < sweep_.size() && sweep_[q].from < e.to; ++q) {
      const Extent& f = sweep_[q];
      if (e.right <= f.left || f.right <= e.left) continue;  // apart across
      TestPair(e.body, f.body);
    }
  }
}

void Physics::FindPairs() {
  pairs_.clear();
  if (bodies_.size() <= kSweepUpTo) {
    SweepPairs();
    return;
  }
  entries_.clear();
  oversized_.clear();
  const float inv = 1.0f / cellSize;
  for (std::uint32_t i = 0; i < bodies_.size(); ++i) {
    const Body& b = bodies_[i];
    const double x0 = std::floor(b.min.x * inv), x1 = std::floor(b.max.x * inv);
    const double y0 = std::floor(b.min.y * inv), y1 = std::floor(b.max.y * inv);
    // Counted in double, because a huge box could overflow an integer before the limit is checked.
    // A 16 by 16 block is exactly 256 cells and still goes into the grid.
    const double cells = (x1 - x0 + 1) * (y1 - y0 + 1);
    constexpr double kFar = 1e8;  // beyond this, cell coordinates would overflow
    if (cells > kMaxCellsPerBody || std::abs(x0) > kFar || std::abs(x1) > kFar ||
        std::abs(y0) > kFar || std::abs(y1) > kFar) {
      // Indices are added in ascending order, which the binary search further down depends on.
      oversized_.push_back(i);
      continue;
    }
    for (auto cy = static_cast<std::int32_t>(y0); cy <= static_cast<std::int32_t>(y1); ++cy)
      for (auto cx = static_cast<std::int32_t>(x0); cx <= static_cast<std::int32_t>(x1); ++cx)
        entries_.push_back({cx, cy, i});
  }

  // Counting sort of the cell entries into hash buckets: linear, no per-step allocation.
  std::size_t buckets = 16;
  while (buckets < entries_.size() * 2) buckets *= 2;
  // The bucket count is a power of two, so a mask does the work of a modulo. 100 entries give 256
  // buckets.
  const std::uint32_t mask = static_cast<std::uint32_t>(buckets - 1);
  bucketStart_.assign(buckets + 1, 0);
  // Counts go one place up so that the running sum turns them into start positions: bucket sizes
  // 2, 0, 3 become 0, 2, 2, 5.
  for (const CellEntry& e : entries_) ++bucketStart_[(CellHash(e.cx, e.cy) & mask) + 1];
  for (std::size_t k = 1; k <= buckets; ++k) bucketStart_[k] += bucketStart_[k - 1];
  sorted_.resize(entries_.size());
  {
    std::vector<std::uint32_t>& cursor = bucketStart_;  // shifted back below
    for (const CellEntry& e : entries_) sorted_[cursor[CellHash(e.cx, e.cy) & mask]++] = e;
    // Filling has moved each start to the end of its bucket, which is where the next one begins.
    // Shifting by one, from the top down, restores the starts.
    for (std::size_t k = buckets; k > 0; --k) cursor[k] = cursor[k - 1];
    cursor[0] = 0;
  }

  for (std::size_t k = 0; k < buckets; ++k) {
    const std::uint32_t begin = bucketStart_[k], end = bucketStart_[k + 1];
    for (std::uint32_t p = begin; p < end; ++p) {
      const CellEntry& e = sorted_[p];
      for (std::uint32_t q = p + 1; q < end; ++q) {
        const CellEntry& f = sorted_[q];
        if (e.cx != f.cx || e.cy != f.cy) continue;  // another cell in the same bucket
        const Body& a = bodies_[e.body];
        const Body& b = bodies_[f.body];
        if (Ignores(a.tag, b.tag)) continue;  // the cheapest test first: most pairs in a crowd
        // Two boxes share several cells; only the cell holding the corner of their
        // intersection reports them.
        const auto ox = static_cast<std::int32_t>(std::floor(std::max(a.min.x, b.min.x) * inv));
        const auto oy = static_cast<std::int32_t>(std::floor(std::max(a.min.y, b.min.y) * inv));
        if (ox != e.cx || oy != e.cy) continue;
        TestPair(e.body, f.body);
      }
    }
  }

  for (std::size_t k = 0; k < oversized_.size(); ++k) {
    const std::uint32_t big = oversized_[k];
    for (std::uint32_t i = 0; i < bodies_.size(); ++i) {
      if (i == big) continue;
      // A pair of two oversized bodies is tested once, from the earlier one.
      const bool otherOversized = std::binary_search(oversized_.begin(), oversized_.end(), i);
      if (otherOversized && i < big) continue;
      TestPair(big, i);
    }
  }
}

void Physics::Step(float stepSeconds) {
  bodies_.clear();
  for (Collider* c : colliders_) {
    Body body;
    if (MakeBody(*c, body)) bodies_.push_back(body);
  }
  FindPairs();
  // The merge below needs key order. It also makes the callback order follow the ids rather than
  // the way pairs were found.
  std::sort(pairs_.begin(), pairs_.end(),
            [](const Candidate& x, const Candidate& y) { return x.key < y.key; });

  current_.clear();
  for (const Candidate& p : pairs_) {
    const Body* a = &bodies_[p.i];
    const Body* b = &bodies_[p.j];
    // The lower id becomes side a, matching the key, so a lasting pair keeps its sides from step
    // to step.
    if (a->id > b->id) std::swap(a, b);
    current_.push_back({p.key, a->collider, b->collider, a->object, b->object, a->tag, b->tag});
  }

  // Merge the sorted lists: only in this step = begin, in both = stay, only in the last = end.
  std::vector<const ContactRecord*> begins, stays, ends;
  std::size_t i = 0, j = 0;
  while (i < current_.size() || j < contacts_.size()) {
    // With keys 3, 7 now and 7, 9 before, 3 begins, 7 stays and 9 ends. The end checks come first
    // so that neither list is read past its last record.
    if (j == contacts_.size() || (i < current_.size() && current_[i].key < contacts_[j].key)) {
      begins.push_back(&current_[i++]);
    } else if (i == current_.size() || contacts_[j].key < current_[i].key) {
      ends.push_back(&contacts_[j++]);
    } else {
      stays.push_back(&current_[i++]);
      ++j;
    }
  }

  // Callbacks may remove or spawn objects and switch colliders; all of that takes effect later,
  // so the lists stay valid while they are delivered.
  for (const ContactRecord* r : begins) Deliver(*r, kBegin, stepSeconds);
  for (const ContactRecord* r : stays) Deliver(*r, kStay, stepSeconds);
  for (const ContactRecord* r : ends) Deliver(*r, kEnd, stepSeconds);
  // Swapped only after delivery, since ends points into contacts_ and the other two lists into
  // current_.
  contacts_.swap(current_);
}

void Physics::Deliver(const ContactRecord& r, int kind, float stepSeconds) const {
  auto deliverTo = [&](const ObjectRef& self, const ObjectRef& other, Collider* otherCollider,
                       Tag otherTag) {
    GameObject* object = self.Get();
    // The object may have gone since the pair was recorded, even through a callback moments ago;
    // the other side is still told.
    if (!object) return;
    const Contact contact{other, other ? otherCollider : nullptr, otherTag};
    const auto& components = object->Components();
    // Index loop: a callback may add a component to its own object.
    for (std::size_t k = 0; k < components.size(); ++k) {
      Component& c = *components[k];
      if (!c.Started()) continue;
      switch (kind) {
        case kBegin:
          c.ContactBegin(contact);
          break;
        case kStay:
          c.ContactStay(contact, stepSeconds);
          break;
        default:
          c.ContactEnd(contact);
          break;
      }
    }
  };
  deliverTo(r.objectA, r.objectB, r.b, r.tagB);
  deliverTo(r.objectB, r.objectA, r.a, r.tagA);
}

// The table set by IgnorePairs is not consulted here, so an ignored pair can still give true.
bool Physics::Overlaps(Collider& a, Collider& b) const {
  Body ba, bb;
  if (&a.Object() == &b.Object() || !MakeBody(a, ba) || !MakeBody(b, bb)) return false;
  return Overlap(ba, bb);
}

Collider* Physics::HitTest(Vec2 point) const {
  Collider* best = nullptr;
  float bestZ = 0;
  std::uint32_t bestId = 0;
  for (Collider* c : colliders_) {
    Body body;
    if (!MakeBody(*c, body) || !Contains(body, point)) continue;
    const float z = c->Object().transform.Position().z;
    // At equal depth the collider registered later wins. Comparing ids keeps the answer
    // independent of the list order, which Remove changes.
    if (!best || z < bestZ || (z == bestZ && c->id_ > bestId)) {
      best = c;
      bestZ = z;
      bestId = c->id_;
    }
  }
  return best;
}

}  // namespace sw

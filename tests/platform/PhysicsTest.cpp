/*
 * Builds shapes in a fresh world, steps it and checks which contacts the objects are told of. Make
 * gives each shape a Toucher that keeps its current partners from the begin and end callbacks. The
 * expected answers come from a table of cases, from a brute-force Overlaps test of all pairs, or
 * from a journal of an unfiltered run. Random layouts and motions use fixed seeds, so a failure
 * repeats.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "support/Harness.h"

namespace sw::test {
namespace {

// Counts the partners an object is touching, from begin and end callbacks.
class Toucher : public Component {
 public:
  // A multiset, so that a pair reported twice leaves a surplus entry instead of passing unnoticed.
  std::multiset<std::uint32_t> touching;  // partner slot indices
  int begins = 0;
  void ContactBegin(const Contact& c) override {
    ++begins;
    touching.insert(c.other.Id().index);
  }
  void ContactEnd(const Contact& c) override {
    auto it = touching.find(c.other.Id().index);
    // The assertion returns from the callback when it fails, so the erase below never gets the end
    // iterator.
    ASSERT_NE(it, touching.end()) << "an end without a begin";
    // Erasing by iterator takes out one entry; erasing by value would also remove duplicates and
    // hide a double begin.
    touching.erase(it);
  }
};

struct Shape {
  bool circle;
  Vec2 size;  // box size, or (radius, unused)
  Vec3 at;
  float rotation = 0;
  Vec2 scale{1, 1};
};

ObjectRef Make(World& w, const Shape& s) {
  ObjectRef o = w.Create("shape");
  o->transform.SetPosition(s.at);
  o->transform.SetRotation(s.rotation);
  o->transform.SetLocalScale(s.scale);
  if (s.circle)
    o->Add<CircleCollider>(s.size.x);
  else
    o->Add<BoxCollider>(s.size);
  o->Add<Toucher>();
  return o;
}

// Each call has its own world, so no other shape can add to the counts. Comparing with exactly 1
// makes a contact begun twice in the step count as no touch, which fails the cases that expect
// one.
bool Touch(const Shape& a, const Shape& b) {
  Harness h;
  ObjectRef oa, ob;
  h.Build([&](World& w) {
    oa = Make(w, a);
    ob = Make(w, b);
    return ObjectRef();
  });
  h.Step();
  const bool ab = oa->Get<Toucher>()->begins == 1;
  const bool ba = ob->Get<Toucher>()->begins == 1;
  EXPECT_EQ(ab, ba) << "both sides hear of a contact";
  return ab;
}

TEST(PhysicsShapes, OverlapFollowsRotationScaleAndShape) {
  const Shape unitBox{false, {1, 1}, {0, 0, 0}};
  struct Case {
    const char* what;
    Shape other;
    bool touches;
  };
  // The limits follow from the unit box's half width of 0.5. Turned by 45 degrees, a unit box
  // reaches 0.707 sideways, so the two meet below 1.207: 1.15 touches and 1.25 does not. The
  // circle at (0.8, 0.8) is 0.424 from the corner, more than its radius of 0.3. Doubled in scale
  // its radius is 0.6, which covers the gap of 0.5 from x = 1 to the side.
  const Case cases[] = {
      {"boxes side by side, apart", {false, {1, 1}, {1.05f, 0, 0}}, false},
      {"boxes overlapping", {false, {1, 1}, {0.95f, 0, 0}}, true},
      {"box rotated 45 reaches the corner gap", {false, {1, 1}, {1.15f, 0, 0}, 45}, true},
      {"box rotated 45 just out of reach", {false, {1, 1}, {1.25f, 0, 0}, 45}, false},
      {"long thin box rotated onto the box", {false, {4, 0.2f}, {0, 2.4f, 0}, 90}, true},
      {"long thin box unrotated above", {false, {4, 0.2f}, {0, 2.4f, 0}, 0}, false},
      {"scaled box reaches", {false, {1, 1}, {1.4f, 0, 0}, 0, {2, 1}}, true},
      {"circle near the corner, outside", {true, {0.3f, 0}, {0.8f, 0.8f, 0}}, false},
      {"circle touching the side", {true, {0.3f, 0}, {0.75f, 0, 0}}, true},
      {"scaled circle reaches", {true, {0.3f, 0}, {1.0f, 0, 0}, 0, {2, 2}}, true},
      {"z does not separate", {false, {1, 1}, {0.5f, 0, 7}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Touch(unitBox, c.other), c.touches);
  }
  EXPECT_TRUE(Touch({true, {0.5f, 0}, {0, 0, 0}}, {true, {0.5f, 0}, {0.99f, 0, 0}}));
  // The centres are 1.004 apart, just over the two radii, while the bounding boxes still overlap:
  // only a true distance test tells them apart.
  EXPECT_FALSE(Touch({true, {0.5f, 0}, {0, 0, 0}}, {true, {0.5f, 0}, {0.7f, 0.72f, 0}}));
}

// Few bodies are swept, a crowd goes through the grid: either way exactly the pairs a
// brute-force test finds, each reported once, also for shapes spanning many cells and shapes
// larger than the grid's limit.
class PhysicsBroadPhase : public ::testing::TestWithParam<int> {};

TEST_P(PhysicsBroadPhase, FindsEveryOverlapOnceAndBalancesBeginsWithEnds) {
  Harness h;
  std::vector<ObjectRef> objects;
  Random layout(7);
  const int count = GetParam();
  // The area grows with the count: 250 bodies spread over 12 units each way, 40 over 4.8.
  const float field = 12.0f * std::sqrt(static_cast<float>(count) / 250.0f);  // same crowding
  h.Build([&](World& w) {
    for (int i = 0; i < count; ++i) {
      const bool circle = layout.Range(0, 2) == 0;
      const Vec2 size{layout.Range(0.1f, 2.0f), layout.Range(0.1f, 2.0f)};
      objects.push_back(Make(w, {circle,
                                 size,
                                 {layout.Range(-field, field), layout.Range(-field, field), 0},
                                 layout.Range(0.f, 360.f)}));
    }
    objects.push_back(Make(w, {false, {0.5f, 600}, {0, 0, 0}}));  // a beam across the field
    objects.push_back(Make(w, {false, {600, 0.5f}, {0, 3, 0}}));  // and another crossing it
    return ObjectRef();
  });

  Random motion(11);
  Physics& physics = h.world.GetPhysics();
  for (int frame = 0; frame < 12; ++frame) {
    // The step comes before the comparison and the moves after it, so Overlaps sees the positions
    // the callbacks were based on. Moving first would compare new positions with old contacts.
    h.Step();
    std::size_t pairs = 0;
    for (std::size_t i = 0; i < objects.size(); ++i) {
      std::multiset<std::uint32_t> expected;
      for (std::size_t j = 0; j < objects.size(); ++j)
        if (i != j && physics.Overlaps(*objects[i]->Get<Collider>(), *objects[j]->Get<Collider>()))
          expected.insert(objects[j].Id().index);
      // Partners must match after every frame, so a missing end shows as a leftover entry and a
      // missing begin as a gap.
      EXPECT_EQ(objects[i]->Get<Toucher>()->touching, expected)
          << "object " << i << ", frame " << frame;
      pairs += expected.size();
    }
    // Without any overlap the comparisons would hold for empty sets and prove nothing.
    ASSERT_GT(pairs, 0u);
    // The loops meet each pair from both sides, while the physics counts it once.
    EXPECT_EQ(pairs, 2 * physics.ContactCount());
    for (ObjectRef& o : objects) {
      Vec3 p = o->transform.Position();
      p.x += motion.Range(-0.3f, 0.3f);
      p.y += motion.Range(-0.3f, 0.3f);
      o->transform.SetPosition(p);
    }
  }
}

// The two beams come on top, so the worlds hold 8, 42, 96 and 252 bodies.
INSTANTIATE_TEST_SUITE_P(FewAndMany, PhysicsBroadPhase, ::testing::Values(6, 40, 94, 250));

// Comparisons with NaN are false, and 3e9 is beyond a 32-bit int; C++ leaves converting either to
// such an int undefined, which matters where positions become grid cells.
TEST(PhysicsBroadPhaseEdges, NonFiniteAndFarAwayShapesNeitherCrashNorTouch) {
  Harness h;
  ObjectRef nan, far, near;
  h.Build([&](World& w) {
    nan = Make(w, {false, {1, 1}, {std::numeric_limits<float>::quiet_NaN(), 0, 0}});
    far = Make(w, {false, {1, 1}, {3e9f, -3e9f, 0}});
    near = Make(w, {false, {1, 1}, {0, 0, 0}});
    return ObjectRef();
  });
  // The second step also takes these shapes through a frame that follows on an earlier one.
  h.Step(2);
  EXPECT_EQ(h.world.GetPhysics().ContactCount(), 0u);
}

TEST(PhysicsHitTest, PicksTheColliderNearestTheCamera) {
  Harness h;
  ObjectRef back, front;
  h.Build([&](World& w) {
    back = Make(w, {false, {2, 2}, {0, 0, 5}});
    front = Make(w, {true, {0.5f, 0}, {0, 0, -1}});
    return ObjectRef();
  });
  Physics& physics = h.world.GetPhysics();
  EXPECT_EQ(physics.HitTest({0, 0}), nullptr) << "colliders join after their Start";
  h.Step();
  // Both shapes cover the origin, and the smaller z wins: -1 is in front of 5.
  EXPECT_EQ(physics.HitTest({0, 0})->Self(), front);
  // This point is 1.13 from the centre, outside the circle of radius 0.5 but inside the box, which
  // reaches 1 each way.
  EXPECT_EQ(physics.HitTest({0.8f, 0.8f})->Self(), back);
  EXPECT_EQ(physics.HitTest({3, 0}), nullptr);
  front->SetActive(false);
  // No step lies between, so deactivating takes effect on hit tests at once.
  EXPECT_EQ(physics.HitTest({0, 0})->Self(), back);
}

struct IgnoreCase {
  std::vector<std::pair<std::string, std::string>> ignored;
  std::vector<std::pair<std::string, std::string>> restored;  // ignored, then allowed again
};

// Five overlapping objects tagged A, A, B, B, C meet, stay and part (one is removed).
std::vector<std::string> Journal(const IgnoreCase& c) {
  Harness h;
  std::vector<std::string> journal;
  // The rules are set before any object exists, so they already hold for the first contacts.
  for (const auto& [a, b] : c.ignored) h.world.GetPhysics().IgnorePairs(Tag::Of(a), Tag::Of(b));
  for (const auto& [a, b] : c.restored)
    h.world.GetPhysics().IgnorePairs(Tag::Of(a), Tag::Of(b), false);
  ObjectRef doomed;
  h.Build([&](World& w) {
    for (const char* label : {"a1", "b1", "a2", "c1", "b2"}) {
      // The tag is the label's first letter in upper case, so "a1" is tagged A; the filter in the
      // test below relies on it.
      const std::string tag(1, static_cast<char>(std::toupper(label[0])));
      ObjectRef o = AddTagged(w, label, tag, {0, 0, 0});
      o->Add<Probe>(journal, label);
      // The string_view compares the characters; two const char pointers would compare addresses.
      if (std::string_view(label) == "a2") doomed = o;
    }
    return ObjectRef();
  });
  h.Step();
  h.Step();
  h.world.Remove(doomed);
  h.Step();  // removed at the end of this frame
  h.Step();
  // Probes write down other events too; only the contact lines matter here.
  std::erase_if(journal, [](const std::string& line) {
    return line.find(":begin") == std::string::npos && line.find(":stay") == std::string::npos &&
           line.find(":end") == std::string::npos;
  });
  return journal;
}

class PhysicsIgnoredPairs : public ::testing::TestWithParam<IgnoreCase> {};

// Takes the journal of a run with nothing ignored, strikes out the lines of ignored pairs and
// expects the filtered run to give the same lines. As the order is compared too, ignoring a pair
// must not reorder the others.
TEST_P(PhysicsIgnoredPairs, DropExactlyTheirContactsAndKeepTheRestInOrder) {
  const IgnoreCase& c = GetParam();
  std::vector<std::string> expected = Journal({});
  std::erase_if(expected, [&](const std::string& line) {
    // "<label>:<event> <tag>": the label's first letter is its own tag.
    const std::string self(1, static_cast<char>(std::toupper(line[0])));
    const std::string other = line.substr(line.find(' ') + 1, 1);
    for (const auto& [a, b] : c.ignored) {
      // A restored pair is looked up in the order it was ignored, so a case has to spell it the
      // same way in both lists.
      const bool restored =
          std::find(c.restored.begin(), c.restored.end(), std::pair{a, b}) != c.restored.end();
      // A contact is journalled from both sides and the rule has no direction, so ignoring B with
      // A strikes "a1:begin B" as well as "b1:begin A".
      if (!restored && ((a == self && b == other) || (a == other && b == self))) return true;
    }
    return false;
  });
  EXPECT_EQ(Journal(c), expected);
}

// Some cases should change nothing: there is only one C, so ignoring C with C matches no pair, and
// no object is tagged Z or Q.
INSTANTIATE_TEST_SUITE_P(Layers, PhysicsIgnoredPairs,
                         ::testing::Values(IgnoreCase{{{"A", "A"}}, {}},
                                           IgnoreCase{{{"B", "A"}}, {}},
                                           IgnoreCase{{{"A", "A"}, {"B", "B"}, {"C", "A"}}, {}},
                                           IgnoreCase{{{"A", "B"}, {"C", "C"}}, {{"A", "B"}}},
                                           IgnoreCase{{{"Z", "Q"}}, {}}));

// Secures the base of the test above: if the unfiltered journal were empty, comparing filtered
// runs with it would pass without showing anything.
TEST(PhysicsIgnoredPairs, TheUnfilteredJournalHasEveryPairMeetStayAndPart) {
  const std::vector<std::string> journal = Journal({});
  // Ten pairs, each delivered to both sides: begins, two frames of stays, then the six pairs
  // left stay and the four with the removed object end, on the survivors' side only.
  EXPECT_EQ(journal.size(), 20u + 20u + 20u + 12u + 4u);
}

}  // namespace
}  // namespace sw::test

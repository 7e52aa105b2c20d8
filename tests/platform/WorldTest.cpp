/*
 * Steps a World through a Harness and checks what happens in which frame: callbacks, contacts,
 * sequences, scene loads, input and the clock. Probes, sequencers and holds append lines to a
 * shared Journal, so the order of work can be compared as a list, often just the tail that Since
 * returns from a marked length. Builder functions given to Build, a Template or RegisterScene make
 * the objects. Many expected values depend on exact step counts, 30 steps being half a second at
 * time scale 1. The index tests instead compare look-ups with a plain walk over the objects.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>

#include "platform/Camera.h"
#include "platform/ClockHold.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Template.h"
#include "platform/Transform.h"
#include "platform/Ui.h"
#include "support/Harness.h"

namespace sw::test {
namespace {

using Journal = std::vector<std::string>;

// Adds an object with a box collider and a probe, as a scene would.
ObjectRef AddProbe(World& world, Journal& journal, const std::string& name, Vec3 at = {}) {
  ObjectRef o = AddTagged(world, name, name, at);
  o->Add<Probe>(journal, name);
  return o;
}

// Runs one sequence that notes each step; the steps wait the given seconds.
class Sequencer : public Component {
 public:
  Sequencer(Journal& journal, std::string label, std::vector<float> waits)
      : journal_(journal), label_(std::move(label)), waits_(std::move(waits)) {}
  void Start() override { StartSequence(Run()); }

 private:
  // A coroutine that reads the component's members at each resume, so it must not run on after the
  // component is gone; NeverRunAfterTheirObjectIsRemoved checks that the world sees to this.
  Sequence Run() {
    for (std::size_t i = 0; i < waits_.size(); ++i) {
      // Even a wait of 0 suspends until the sequences' turn in a frame, so waits {0, 0} give step1
      // in the first frame and step2 in the second.
      co_await Wait(waits_[i]);
      journal_.push_back(label_ + ":step" + std::to_string(i + 1));
    }
  }
  Journal& journal_;
  std::string label_;
  std::vector<float> waits_;
};

Journal Since(const Journal& journal, std::size_t from) {
  return Journal(journal.begin() + static_cast<std::ptrdiff_t>(from), journal.end());
}

TEST(WorldFrame, RunsInputStartsUpdatesSequencesPhysicsInThatOrder) {
  Harness h;
  Journal j;
  ObjectRef a, b;
  h.Build([&](World& w) {
    a = AddProbe(w, j, "A");
    b = AddProbe(w, j, "B", {0.5f, 0, 0});
    w.Create("C")->Add<Sequencer>(j, "C", std::vector<float>{0, 0});
    return ObjectRef();
  });
  EXPECT_EQ(j, (Journal{"A:created", "B:created"}));

  h.Step();
  // C's first wait is 0, yet step1 comes after the updates: sequences have their own place,
  // between updates and physics. The contact is told to both partners.
  EXPECT_EQ(Since(j, 2), (Journal{"A:start", "B:start", "A:update", "B:update", "C:step1",
                                  "A:begin B", "B:begin A"}));

  // A press on A: its drag comes first. A spawns D, which starts and touches A only next frame.
  std::size_t mark = j.size();
  a->Get<Probe>()->onUpdate = [&](Probe&) {
    // The first step was frame 1, so this is true just once, in the step that follows.
    if (h.world.FrameCount() == 2) AddProbe(h.world, j, "D");
  };
  // (540, 960) is the middle of the screen; 24 pixels left of it is 0.25 units, at 96 pixels a
  // unit.
  h.Press({516, 960});  // world (-0.25, 0): inside A only
  h.Step();
  EXPECT_EQ(Since(j, mark),
            (Journal{"A:drag", "A:update", "B:update", "C:step2", "A:stay B", "B:stay A"}));

  mark = j.size();
  h.Step();
  // D was made outside any template, so its `Created` comes just before its Start. Begins are
  // delivered before stays.
  EXPECT_EQ(Since(j, mark),
            (Journal{"A:drag", "D:created", "D:start", "A:update", "B:update", "D:update",
                     "A:begin D", "D:begin A", "B:begin D", "D:begin B", "A:stay B", "B:stay A"}));
}

TEST(WorldFrame, RemovedObjectLastsTheFrameThenReadsEmptyAndPartnersGetTheEnd) {
  Harness h;
  Journal j;
  ObjectRef a, b;
  h.Build([&](World& w) {
    a = AddProbe(w, j, "A");
    b = AddProbe(w, j, "B", {0.5f, 0, 0});
    return ObjectRef();
  });
  Ref<Probe> bProbe = b->GetRef<Probe>();
  h.Step();

  bool validAfterRemove = false;
  a->Get<Probe>()->onUpdate = [&](Probe&) {
    h.world.Remove(b);
    h.world.Remove(b);  // marking twice is harmless
    // Remove only marks: until the frame ends the handle still works and the object reports that
    // it is going.
    validAfterRemove = static_cast<bool>(b) && b->Removing();
  };
  std::size_t mark = j.size();
  h.Step();
  EXPECT_TRUE(validAfterRemove);
  // B still updates and gets this step's contact; after the frame its handles read empty.
  EXPECT_EQ(Since(j, mark), (Journal{"A:update", "B:update", "A:stay B", "B:stay A"}));
  EXPECT_FALSE(b);
  EXPECT_FALSE(bProbe);
  EXPECT_EQ(b.Get(), nullptr);

  a->Get<Probe>()->onUpdate = nullptr;
  mark = j.size();
  h.Step();
  // B cannot be told any more, so just A hears the end, in the step after B went.
  EXPECT_EQ(Since(j, mark), (Journal{"A:update", "A:end B (gone)"}));
  h.Step();
  EXPECT_EQ(h.world.GetPhysics().ContactCount(), 0u);
}

TEST(WorldFrame, SwitchedOffPartnersEndTheirContactsInTheNextStep) {
  struct Case {
    const char* what;
    std::function<void(GameObject&)> switchOff;
  };
  const Case cases[] = {
      {"collider disabled", [](GameObject& o) { o.Get<BoxCollider>()->enabled = false; }},
      {"object deactivated", [](GameObject& o) { o.SetActive(false); }},
      {"moved away",
       [](GameObject& o) {
         o.transform.SetPosition({5, 0, 0});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h;
    Journal j;
    ObjectRef b;
    h.Build([&](World& w) {
      AddProbe(w, j, "A");
      b = AddProbe(w, j, "B", {0.5f, 0, 0});
      return ObjectRef();
    });
    h.Step();
    c.switchOff(*b);
    const std::size_t mark = j.size();
    h.Step();
    const Journal tail = Since(j, mark);
    // The tail is searched, not compared whole, as its other lines need not be the same in each
    // case. B is told too: unlike a removed object it still exists, even when inactive.
    EXPECT_NE(std::find(tail.begin(), tail.end(), "A:end B"), tail.end());
    EXPECT_NE(std::find(tail.begin(), tail.end(), "B:end A"), tail.end());
    EXPECT_EQ(h.world.GetPhysics().ContactCount(), 0u);
  }
}

TEST(WorldSequences, WaitScaledTimeAndStandStillAtTimeScaleZero) {
  Harness h;
  Journal j;
  h.Build([&](World& w) {
    ObjectRef o = w.Create("S");
    o->Add<Sequencer>(j, "S", std::vector<float>{1.0f});
    return o;
  });
  h.Step(30);
  h.world.SetTimeScale(0);
  h.Step(600);
  EXPECT_TRUE(j.empty());
  h.world.SetTimeScale(1);
  h.Step(30);
  EXPECT_TRUE(j.empty()) << "one second of scaled time has not passed yet";
  // Start runs in step 1 and the wait counts from there, so one second, 60 steps, ends in the 61st
  // step that has game time: 30 + 30 + 1. The 600 at scale 0 add nothing.
  h.Step(1);
  EXPECT_EQ(j, (Journal{"S:step1"}));
}

TEST(WorldSequences, ResumeInStartOrderWhenDueTogether) {
  Harness h;
  Journal j;
  h.Build([&](World& w) {
    w.Create("X")->Add<Sequencer>(j, "X", std::vector<float>{1.0f});
    return ObjectRef();
  });
  h.Step(30);
  // Started half a second later with half the wait: due in the same frame, but started second.
  h.Build([&](World& w) {
    w.Create("Y")->Add<Sequencer>(j, "Y", std::vector<float>{0.5f});
    return ObjectRef();
  });
  // X starts in step 1 and waits 60 steps; Y starts in step 31 and waits 30. Both are due in step
  // 61, well within these 90 steps.
  h.StepSeconds(1.5);
  EXPECT_EQ(j, (Journal{"X:step1", "Y:step1"}));
}

TEST(WorldSequences, NeverRunAfterTheirObjectIsRemoved) {
  Harness h;
  Journal j;
  ObjectRef owner = h.Build([&](World& w) {
    ObjectRef o = w.Create("S");
    o->Add<Sequencer>(j, "S", std::vector<float>{0.5f, 0.5f});
    return o;
  });
  // 45 steps: the first half second ends in step 31, the second would end in step 61.
  h.StepSeconds(0.75);
  EXPECT_EQ(j, (Journal{"S:step1"}));
  h.world.Remove(owner);
  h.Step();
  EXPECT_FALSE(owner);
  EXPECT_EQ(h.world.Sequences().Count(), 0u);
  h.StepSeconds(2);
  EXPECT_EQ(j, (Journal{"S:step1"}));
}

TEST(WorldSequences, DelayedRemovalWaitsScaledTime) {
  Harness h;
  ObjectRef o = h.Build([](World& w) { return w.Create("Flash"); });
  // The delay counts from this call, with no Start to wait for, so the object goes in the 30th
  // step that has game time: 10 + 19 + 1.
  h.world.Remove(o, 0.5f);
  h.Step(10);
  h.world.SetTimeScale(0);
  h.Step(100);
  h.world.SetTimeScale(1);
  h.Step(19);
  EXPECT_TRUE(o);
  h.Step(1);
  EXPECT_FALSE(o);
}

TEST(WorldScenes, LoadKeepsOnlySurvivorsAndTakesEffectAtTheEndOfTheFrame) {
  Harness h;
  Journal j;
  h.world.RegisterScene("One", [&](World& w) {
    ObjectRef keeper = AddProbe(w, j, "Keeper");
    ObjectRef kid = w.Create("Kid");
    kid->transform.SetParent(keeper);
    AddProbe(w, j, "Plain");
  });
  h.world.RegisterScene("Two", [&](World& w) { AddProbe(w, j, "Fresh", {5, 0, 0}); });
  h.world.OpenScene("One");
  ObjectRef keeper = h.world.Find("Keeper");
  ObjectRef plain = h.world.Find("Plain");
  h.world.KeepOnLoad(keeper);
  h.Step();

  bool plainDuringFrame = false;
  keeper->Get<Probe>()->onUpdate = [&](Probe&) {
    // Asks for the load in one frame only; the callback lives on with Keeper and would ask again
    // in the next.
    if (h.world.FrameCount() != 2) return;
    h.world.LoadScene("Two");
    plainDuringFrame = static_cast<bool>(h.world.Find("Plain"));
  };
  h.Step();
  EXPECT_TRUE(plainDuringFrame);
  EXPECT_EQ(h.world.ActiveScene(), "Two");
  EXPECT_TRUE(keeper);
  EXPECT_TRUE(h.world.Find("Kid"));
  EXPECT_FALSE(plain);
  EXPECT_TRUE(h.world.Find("Fresh"));
  EXPECT_EQ(h.world.ObjectCount(), 3u);

  const std::size_t mark = j.size();
  h.Step();
  // Keeper and Plain overlapped at the origin, so the end of that contact arrives in the first
  // step of the new scene. Fresh stands 5 units off and touches nothing; its Created ran during
  // the load, before the mark.
  EXPECT_EQ(Since(j, mark),
            (Journal{"Fresh:start", "Keeper:update", "Fresh:update", "Keeper:end Plain (gone)"}));
}

// The watcher hears each scene as it is built: the old scene gone but for what is kept, none of
// the new one made yet.
TEST(WorldScenes, TheWatcherHearsASceneBetweenTheRemovalsAndTheBuild) {
  Harness h;
  h.world.RegisterScene("One", [](World& w) {
    ObjectRef kept = w.Create("Kept");
    w.KeepOnLoad(kept);
    w.Create("Kid")->transform.SetParent(kept);
    w.Create("Plain");
  });
  h.world.RegisterScene("Two", [](World& w) { w.Create("Fresh"); });
  std::vector<std::string> heard;
  // Writes down what the world holds at the moment of the call, so the strings show what was
  // removed and that nothing new was made.
  h.world.WatchSceneBuilds([&](const std::string& scene) {
    std::string seen = scene + ":";
    h.world.ForEachObject([&](const GameObject& o) {
      seen += " " + o.Name() + (h.world.KeptOnLoad(o) ? "(kept)" : "");
    });
    heard.push_back(seen);
  });
  h.world.OpenScene("One");
  h.world.LoadScene("Two");
  h.Step();
  h.world.LoadScene("Two");
  // The load is only asked for at this point and is carried out in the step, so dropping the
  // watcher first keeps a third entry out of `heard`.
  h.world.WatchSceneBuilds({});
  h.Step();
  // Kid reads as kept though KeepOnLoad was called for its parent alone.
  EXPECT_EQ(heard, (std::vector<std::string>{"One:", "Two: Kept(kept) Kid(kept)"}));
  EXPECT_TRUE(h.world.Find("Fresh"));
}

TEST(WorldScenes, UnknownSceneIsLoggedAndIgnored) {
  Harness h;
  h.world.RegisterScene("One", [](World& w) { w.Create("Thing"); });
  h.world.OpenScene("One");
  h.world.LoadScene("Nowhere");
  h.Step();
  // The failed load must not have cleared the old scene first: both its name and its object stay.
  EXPECT_EQ(h.world.ActiveScene(), "One");
  EXPECT_TRUE(h.world.Find("Thing"));
  EXPECT_TRUE(h.log.Contains("Nowhere"));
}

TEST(WorldObjects, HandlesOfRemovedObjectsStayEmptyWhenTheirSlotIsReused) {
  Harness h;
  ObjectRef first = h.Build([](World& w) { return w.Create("first"); });
  h.world.Remove(first);
  h.Step();
  ObjectRef second = h.Build([](World& w) { return w.Create("second"); });
  // The slot is reused, so the index alone cannot tell the two apart; a handle has to hold more
  // than that for the old one to stay empty.
  EXPECT_EQ(first.Id().index, second.Id().index);
  EXPECT_FALSE(first);
  EXPECT_TRUE(second);
  EXPECT_FALSE(first == second);
  EXPECT_FALSE(ObjectRef());
}

TEST(WorldObjects, RemovingAParentRemovesItsChildrenAndTheirSequences) {
  Harness h;
  Journal j;
  ObjectRef parent, child;
  h.Build([&](World& w) {
    parent = w.Create("Formation");
    child = w.Create("Member");
    child->transform.SetParent(parent);
    child->Add<Sequencer>(j, "Member", std::vector<float>{1.0f});
    return parent;
  });
  h.Step();
  h.world.Remove(parent);
  h.Step();
  EXPECT_FALSE(parent);
  EXPECT_FALSE(child);
  h.StepSeconds(2);
  EXPECT_TRUE(j.empty());
}

TEST(WorldObjects, CreatedRunsAfterTheWholeTemplateIsBuiltAndPlaced) {
  struct Observer : Component {
    // A position that differs from the expected one, so a Created that never ran fails the checks.
    Vec3 seen{-1, -1, -1};
    std::size_t siblings = 0;
    void Created() override {
      seen = GetTransform().Position();
      siblings = GetWorld().ObjectCount();
    }
  };
  Harness h;
  Template tmpl([](World& w) {
    ObjectRef root = w.Create("Root");
    ObjectRef inner = w.Create("Inner");
    inner->transform.SetParent(root, false);
    inner->transform.SetLocalPosition({1, 0, 0});
    Observer& obs = inner->Add<Observer>();
    (void)obs;
    w.Create("Late");  // built after the observer was added
    return root;
  });
  ObjectRef root = h.world.Spawn(tmpl, {3, 4, 0}, 90);
  const Observer* obs = h.world.Find("Inner")->Get<Observer>();
  // Local (1, 0) turned by 90 degrees is (0, 1), plus the root's (3, 4) is (3, 5). An unplaced
  // root would give (1, 0).
  EXPECT_NEAR(obs->seen.x, 3, 1e-5);
  EXPECT_NEAR(obs->seen.y, 5, 1e-5);
  // Root, Inner and Late: Created waited for the last object of the template.
  EXPECT_EQ(obs->siblings, 3u);
  // A template without a builder spawns nothing and gives an empty handle.
  EXPECT_FALSE(h.world.Spawn(Template(), {0, 0, 0}));
  EXPECT_TRUE(root);
}

TEST(WorldLookups, ByNameFindsTheFirstActiveAndByTagListsInCreationOrder) {
  Harness h;
  ObjectRef hiddenParent, first, second, third;
  h.Build([&](World& w) {
    hiddenParent = w.Create("Panel");
    // Made before the other two and itself switched on, so a look-up that ignored the parent would
    // return it first.
    ObjectRef hidden = w.Create("Target");
    hidden->SetTag("Enemy");
    hidden->transform.SetParent(hiddenParent);
    first = w.Create("Target");
    first->SetTag("Enemy");
    second = w.Create("Target");
    second->SetTag("Enemy");
    third = w.Create("Other");
    third->SetTag("enemy");
    return ObjectRef();
  });
  hiddenParent->SetActive(false);
  EXPECT_EQ(h.world.Find("Target"), first);
  EXPECT_FALSE(h.world.Find("target"));
  EXPECT_EQ(h.world.FindAllWithTag("Enemy"), (std::vector<ObjectRef>{first, second}));

  hiddenParent->SetActive(true);
  EXPECT_EQ(h.world.FindAllWithTag("Enemy").size(), 3u);
  EXPECT_EQ(h.world.FindAllWithTag("enemy"), (std::vector<ObjectRef>{third}));
}

// The look-ups answer from indexes and the objects keep their own "active in the hierarchy";
// these walk every object and every parent chain, as both must agree with.
bool ActiveByWalking(const ObjectRef& object) {
  // The walk starts at the object itself and ends at the empty handle a root's Parent returns; one
  // switched-off ancestor is enough to make it inactive.
  for (ObjectRef o = object; o; o = o->transform.Parent())
    if (!o->ActiveSelf()) return false;
  return true;
}

ObjectRef FindByWalking(const World& world, std::string_view name) {
  // The first match in the order of Objects() wins; no match gives an empty handle, and Find must
  // do the same.
  for (const ObjectRef& o : world.Objects())
    if (o->Name() == name && ActiveByWalking(o)) return o;
  return {};
}

std::vector<ObjectRef> TaggedByWalking(const World& world, std::string_view tag) {
  std::vector<ObjectRef> found;
  for (const ObjectRef& o : world.Objects())
    if (o->CompareTag(tag) && ActiveByWalking(o)) found.push_back(o);
  return found;
}

struct IndexCase {
  const char* what;
  // Each step: "make <name> <tag>", "tag <n> <tag>", "name <n> <name>", "remove <n>",
  // "hide <n>", "show <n>", "child <n> <parent n>", "root <n>", "step", "keep <n>", "load";
  // <n> counts the objects made so far, from 0.
  std::vector<std::string> steps;
};

class WorldIndexes : public ::testing::TestWithParam<IndexCase> {};

TEST_P(WorldIndexes, AgreeWithAWalkOfEveryObjectAfterEachStep) {
  Harness h;
  h.world.RegisterScene("Next", [](World& w) { w.Create("b")->SetTag("Y"); });
  // Removed objects keep their place as empty handles, so later numbers in the steps do not shift.
  // Objects a scene builds are not listed, so no step can name them.
  std::vector<ObjectRef> made;
  for (const std::string& step : GetParam().steps) {
    std::istringstream in(step);
    std::string verb, a, b;
    in >> verb >> a >> b;
    // Called only by the steps that need it: for "make" or "step" the word after the verb is no
    // number and std::stoul would throw.
    const auto nth = [&] { return made.at(std::stoul(a)); };
    if (verb == "make") {
      made.push_back(h.world.Create(a));
      made.back()->SetTag(b);
    } else if (verb == "tag") {
      nth()->SetTag(b);
    } else if (verb == "name") {
      nth()->SetName(b);
    } else if (verb == "remove") {
      h.world.Remove(nth());
    } else if (verb == "hide") {
      nth()->SetActive(false);
    } else if (verb == "show") {
      nth()->SetActive(true);
    } else if (verb == "child") {
      nth()->transform.SetParent(made.at(std::stoul(b)));
    } else if (verb == "root") {
      nth()->transform.ClearParent();
    } else if (verb == "keep") {
      h.world.KeepOnLoad(nth());
    } else if (verb == "load") {
      h.world.LoadScene("Next");
    } else {
      ASSERT_EQ(verb, "step");
      h.Step();
    }
    // Each key is tried as a name and as a tag after each step, so stale entries and keys that no
    // object carries are checked as well.
    for (std::string_view key : {"a", "b", "c", "X", "Y", ""}) {
      EXPECT_EQ(h.world.Find(key), FindByWalking(h.world, key)) << step << ": name " << key;
      EXPECT_EQ(h.world.FindAllWithTag(key), TaggedByWalking(h.world, key))
          << step << ": tag " << key;
    }
    for (const ObjectRef& o : made) {
      if (!o) continue;  // removed
      EXPECT_EQ(o->ActiveInHierarchy(), ActiveByWalking(o)) << step << ": " << o->Name();
    }
  }
}

// In the first case "tag 2 X" makes the X list 0, 1, 2; "tag 0 Y" leaves 1, 2; "tag 0 X" must give
// 0, 1, 2 again, where appending would give 1, 2, 0. In the ancestor case "hide 1", "hide 0",
// "show 1" leaves 1 and 2 inactive, because 0 is still off.
INSTANTIATE_TEST_SUITE_P(
    Lookups, WorldIndexes,
    ::testing::Values(
        IndexCase{"an older object retagged comes before newer ones",
                  {"make a X", "make b X", "make c Y", "tag 2 X", "tag 0 Y", "tag 0 X"}},
        IndexCase{"a renamed object is found by its new name only, in creation order",
                  {"make a X", "make a X", "name 0 b", "make b Y", "name 0 a", "name 1 c"}},
        IndexCase{"removed objects stay found until the frame ends",
                  {"make a X", "make a X", "remove 0", "step", "remove 1", "tag 1 Y", "step"}},
        IndexCase{"a removed parent takes its children out of the indexes",
                  {"make a X", "make b X", "child 1 0", "make c X", "remove 0", "step"}},
        IndexCase{"hidden objects are skipped in place",
                  {"make a X", "make a X", "hide 0", "make b X", "child 2 0", "tag 1 Y"}},
        IndexCase{"a slot reused after removal is indexed afresh",
                  {"make a X", "make b Y", "remove 0", "step", "make c X", "make a Y"}},
        IndexCase{"a scene load keeps the kept and drops the rest",
                  {"make a X", "make b Y", "make c X", "keep 2", "load", "step", "tag 2 Y"}},
        IndexCase{"switching an ancestor reaches every descendant, hidden ones stay hidden",
                  {"make a X", "make b X", "make c X", "child 1 0", "child 2 1", "hide 0", "show 0",
                   "hide 1", "hide 0", "show 1", "hide 2", "show 0", "show 2"}},
        IndexCase{"moving under a hidden parent hides, moving out shows again",
                  {"make a X", "make b X", "make c X", "hide 0", "child 2 0", "child 2 1",
                   "child 1 0", "root 1", "child 1 2", "root 2", "show 0"}}),
    [](const ::testing::TestParamInfo<IndexCase>& param) {
      // GoogleTest takes no spaces or punctuation in these names, so the case's sentence cannot be
      // used and its index serves instead.
      return "Case" + std::to_string(param.index);
    });

TEST(WorldInput, DragGoesToThePressedColliderEveryFrameUntilRelease) {
  Harness h;
  Journal j;
  h.Build([&](World& w) {
    ObjectRef cam = w.Create("Camera");
    cam->Add<Camera>().orthographicSize = 10;
    AddProbe(w, j, "Pad", {0, -5, 0});
    return ObjectRef();
  });
  h.Step();
  const Vec2 pad = h.world.MainCamera()->WorldToScreen({0, -5});
  j.clear();

  h.Press({10, 10});  // misses the pad
  h.Step(2);
  h.Lift({10, 10});
  h.Step();
  EXPECT_EQ(std::count(j.begin(), j.end(), "Pad:drag"), 0);
  EXPECT_EQ(std::count(j.begin(), j.end(), "Pad:release"), 0);

  h.Press(pad);
  h.Step();
  h.MovePointer({pad.x, pad.y - 500});  // dragging off the collider keeps the drag
  h.Step(2);
  h.Lift({pad.x, pad.y - 500});
  h.Step(2);
  // One step after the press and two after the move give three drags; the two steps after the lift
  // add one release and no drag.
  EXPECT_EQ(std::count(j.begin(), j.end(), "Pad:drag"), 3);
  EXPECT_EQ(std::count(j.begin(), j.end(), "Pad:release"), 1);
}

// A hold that notes each advance and holds while told to.
class NotedHold final : public ClockHold {
 public:
  explicit NotedHold(Journal& journal) : journal_(journal) {}
  void Advance(float realSeconds) override {
    journal_.push_back("advance");
    seconds.push_back(realSeconds);
  }
  bool Holding() const override { return holding; }

  bool holding = false;
  std::vector<float> seconds;

 private:
  Journal& journal_;
};

NotedHold& SetNotedHold(World& world, Journal& journal) {
  auto hold = std::make_unique<NotedHold>(journal);
  // The reference is taken before the pointer is moved. Moving passes on ownership but leaves the
  // object where it is, so the reference is good as long as the world keeps this hold.
  NotedHold& kept = *hold;
  world.SetClockHold(std::move(hold));
  return kept;
}

TEST(WorldClock, AHoldStopsGameTimeWhateverTheScaleAndItRunsOnAtThatScaleAfter) {
  struct Case {
    float scale;
    std::optional<bool> holding;  // none: the world has no hold
  };
  // A world with no hold and one with a free hold must behave alike; a held one must stop the
  // clock at scales 1, 0.75 and 0.
  for (const Case& c : {Case{1, std::nullopt}, Case{0.75f, std::nullopt}, Case{1, false},
                        Case{0.75f, false}, Case{1, true}, Case{0.75f, true}, Case{0, true}}) {
    SCOPED_TRACE(std::to_string(c.scale) + (c.holding ? *c.holding ? " held" : " free" : ""));
    Harness h;
    Journal j;
    NotedHold* hold = c.holding ? &SetNotedHold(h.world, j) : nullptr;
    if (hold) hold->holding = *c.holding;
    h.world.SetTimeScale(c.scale);
    h.Step();
    const bool held = c.holding.value_or(false);
    EXPECT_EQ(h.world.ClockHeld(), held);
    EXPECT_FLOAT_EQ(h.world.EffectiveTimeScale(), held ? 0 : c.scale);
    EXPECT_FLOAT_EQ(h.world.DeltaTime(), held ? 0 : c.scale * World::kFrameSeconds);
    EXPECT_FLOAT_EQ(h.world.TimeScale(), c.scale) << "the game's own scale is kept";
    if (hold) hold->holding = false;
    h.Step();
    EXPECT_FLOAT_EQ(h.world.DeltaTime(), c.scale * World::kFrameSeconds);
  }
}

TEST(WorldClock, AHoldAdvancesFirstOnRealTimeAndIsAskedOnceAfterTheInput) {
  Harness h;
  Journal j;
  NotedHold& hold = SetNotedHold(h.world, j);
  EXPECT_EQ(h.world.GetClockHold(), &hold);
  const UiRect middle{.anchor = {0.5f, 0.5f}, .offset = {}, .size = {200, 200}, .layer = 0};
  ObjectRef o = h.Build([&](World& w) {
    ObjectRef made = w.Create("Hold button");
    made->Add<Button>(middle, [&] {
      j.push_back("click");
      hold.holding = true;
    });
    made->Add<Probe>(j, "P");
    return made;
  });
  h.Step();
  j.clear();

  h.world.SetTimeScale(0);
  h.Step();
  EXPECT_EQ(j, (Journal{"advance", "P:update"})) << "a paused game's hold runs on";
  h.world.SetTimeScale(1);

  // A hold that begins in the frame's input stops that frame's clock.
  j.clear();
  h.Press({540, 960});
  // Pressed and lifted before a single step, so the whole click falls in one frame.
  h.Lift({540, 960});
  h.Step();
  // The hold had already advanced when the click began it, and the frame's DeltaTime is still 0:
  // the hold is read after the input, not at the advance.
  EXPECT_EQ(j, (Journal{"advance", "click", "P:update"}));
  EXPECT_FLOAT_EQ(h.world.DeltaTime(), 0);

  // One that ends in an update frees the clock from the next frame.
  o->Get<Probe>()->onUpdate = [&](Probe&) { hold.holding = false; };
  h.Step();
  // The clock was settled before the updates, so ending the hold in one is too late for this
  // frame.
  EXPECT_FLOAT_EQ(h.world.DeltaTime(), 0);
  h.Step();
  EXPECT_FLOAT_EQ(h.world.DeltaTime(), World::kFrameSeconds);
  // One entry for each of the five steps, at full length: neither scale 0 nor the hold itself
  // shortens the time it is given. Otherwise a hold that counts down could never end.
  EXPECT_EQ(hold.seconds, std::vector<float>(5, World::kFrameSeconds));
}

TEST(WorldScreenshots, RequestsWaitAcrossFramesInOrderUntilTaken) {
  using Files = std::vector<std::filesystem::path>;
  Harness h;
  h.world.RequestScreenshot("/tmp/a.png");
  h.Step();
  h.world.RequestScreenshot("/tmp/b.png");
  h.world.RequestScreenshot("/tmp/a.png");  // asked twice, saved twice
  h.Step(2);
  EXPECT_EQ(h.world.TakeScreenshotRequests(), (Files{"/tmp/a.png", "/tmp/b.png", "/tmp/a.png"}));
  // Taking empties the list, so no request is handed out twice.
  EXPECT_EQ(h.world.TakeScreenshotRequests(), Files{});
  h.world.RequestScreenshot("/tmp/c.png");
  EXPECT_EQ(h.world.TakeScreenshotRequests(), Files{"/tmp/c.png"});
}

TEST(Transforms, ChildrenFollowParentsThroughRotationAndScale) {
  Harness h;
  ObjectRef parent, child;
  h.Build([&](World& w) {
    parent = w.Create("P");
    child = w.Create("C");
    return parent;
  });
  parent->transform.SetPosition({1, 2, 3});
  parent->transform.SetRotation(90);
  parent->transform.SetLocalScale({2, 2});
  child->transform.SetParent(parent, false);
  child->transform.SetLocalPosition({1, 0, -1});
  // Local (1, 0) is scaled by 2 to (2, 0), turned by 90 degrees to (0, 2) and moved by (1, 2) to
  // (1, 4). z is only added: 3 - 1 = 2.
  Vec3 p = child->transform.Position();
  EXPECT_NEAR(p.x, 1, 1e-5);
  EXPECT_NEAR(p.y, 4, 1e-5);
  EXPECT_NEAR(p.z, 2, 1e-5);
  EXPECT_NEAR(child->transform.Rotation(), 90, 1e-5);

  // Detaching keeps the world placement; re-attaching without keeping takes the local values.
  child->transform.ClearParent();
  p = child->transform.Position();
  EXPECT_NEAR(p.x, 1, 1e-5);
  EXPECT_NEAR(p.y, 4, 1e-5);
  EXPECT_NEAR(child->transform.LossyScale().x, 2, 1e-5);
  // true works out new local values from the world placement, so the child does not move; with
  // false its (1, 4) would be taken as local and land at (-7, 4).
  child->transform.SetParent(parent, true);
  p = child->transform.Position();
  EXPECT_NEAR(p.x, 1, 1e-5);
  EXPECT_NEAR(p.y, 4, 1e-5);

  // Moving along its own axes: rotated 90 degrees, +x is world +y.
  child->transform.ClearParent();
  child->transform.SetRotation(90);
  child->transform.TranslateSelf({1, 0, 0});
  p = child->transform.Position();
  EXPECT_NEAR(p.x, 1, 1e-5);
  EXPECT_NEAR(p.y, 5, 1e-5);

  // A cycle is refused.
  child->transform.SetParent(parent);
  // The child already hangs under this parent, so accepting the call would close a loop, and a
  // walk up the parents such as ActiveByWalking would never end.
  parent->transform.SetParent(child);
  EXPECT_FALSE(parent->transform.Parent());
}

}  // namespace
}  // namespace sw::test

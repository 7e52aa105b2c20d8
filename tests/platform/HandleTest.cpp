// Built without assertions whatever the build type, so that these tests show what a release
// build does. Only what this file instantiates is sure to be compiled this way: the handles here
// hold a component type of its own, so no other file's copy of Ref<T> can stand in for them.
// ObjectRef's operators are one copy for the whole program; they pass only if it holds no
// assertion either.
#ifndef NDEBUG
#define NDEBUG
#endif

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "support/Harness.h"

namespace sw::test {
namespace {

class Cargo : public Component {
 public:
  explicit Cargo(int v) : value(v) {}
  int value;
};

ObjectRef MakeCrate(Harness& h, int value) {
  return h.Build([value](World& w) {
    ObjectRef o = w.Create("crate");
    o->Add<Cargo>(value);
    return o;
  });
}

struct Handles {
  ObjectRef object;
  Ref<Cargo> cargo;
};

TEST(Handle, ReadsItsObjectUntilTheFrameOfItsRemovalEnds) {
  Harness h;
  ObjectRef crate = MakeCrate(h, 7);
  const Handles live{crate, crate->GetRef<Cargo>()};
  h.Step();
  EXPECT_EQ(live.cargo->value, 7);
  EXPECT_EQ((*live.cargo).value, 7);
  EXPECT_EQ(live.object->Name(), "crate");
  EXPECT_EQ((*live.object).Get<Cargo>(), live.cargo.Get());

  h.world.Remove(crate);
  ASSERT_TRUE(live.object->Removing());
  EXPECT_EQ(live.cargo->value, 7);
  EXPECT_EQ((*live.object).Name(), "crate");
}

TEST(HandleDeathTest, DereferencingAnEmptyHandleStopsWithItsTypeAndNeverReadsTheMemory) {
  struct State {
    const char* name;
    std::function<Handles(Harness&)> make;
    const char* why;  // as the message says it
  };
  const State states[] = {
      {"never set", [](Harness&) { return Handles{}; }, "\\(never set\\)"},
      {"object removed",
       [](Harness& h) {
         ObjectRef crate = MakeCrate(h, 7);
         Handles handles{crate, crate->GetRef<Cargo>()};
         h.world.Remove(crate);
         h.Step();
         return handles;
       },
       "its object is gone"},
      // The freed component's memory likely holds the newcomer's, so a stale read would pass
      // unnoticed with a plausible value.
      {"slot taken by a newer object",
       [](Harness& h) {
         ObjectRef crate = MakeCrate(h, 7);
         Handles handles{crate, crate->GetRef<Cargo>()};
         h.world.Remove(crate);
         h.Step();
         ObjectRef newer = MakeCrate(h, 8);
         EXPECT_EQ(newer.Id().index, crate.Id().index);
         return handles;
       },
       "its object is gone"},
  };
  struct Read {
    const char* name;
    std::function<int(const Handles&)> read;
    const char* message;
  };
  const Read reads[] = {
      {"Ref ->", [](const Handles& r) { return r.cargo->value; }, "an empty Ref<.*Cargo> "},
      {"Ref *", [](const Handles& r) { return (*r.cargo).value; }, "an empty Ref<.*Cargo> "},
      {"ObjectRef ->", [](const Handles& r) { return static_cast<int>(r.object->Name().size()); },
       "an empty ObjectRef "},
      {"ObjectRef *", [](const Handles& r) { return static_cast<int>((*r.object).Serial()); },
       "an empty ObjectRef "},
  };
  for (const State& state : states) {
    SCOPED_TRACE(state.name);
    Harness h;
    h.Step();
    const Handles handles = state.make(h);
    ASSERT_FALSE(handles.object);
    ASSERT_FALSE(handles.cargo);
    for (const Read& r : reads) {
      SCOPED_TRACE(r.name);
      EXPECT_DEATH(
          {
            volatile int sink = r.read(handles);
            (void)sink;
          },
          std::string("starwake: dereferenced ") + r.message + ".*" + state.why);
    }
  }
}

TEST(HandleDeathTest, AComponentItsObjectLacksStopsTheGameToo) {
  Harness h;
  ObjectRef crate = h.Build([](World& w) { return w.Create("empty crate"); });
  h.Step();
  const Ref<Cargo> cargo = crate->GetRef<Cargo>();
  ASSERT_TRUE(crate);
  ASSERT_FALSE(cargo);
  EXPECT_DEATH(
      {
        volatile int sink = cargo->value;
        (void)sink;
      },
      "starwake: dereferenced an empty Ref<.*Cargo> \\(its object has no such component\\)");
}

}  // namespace
}  // namespace sw::test

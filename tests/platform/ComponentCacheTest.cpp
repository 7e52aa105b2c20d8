#include <gtest/gtest.h>

#include "platform/Component.h"
#include "platform/ComponentCache.h"
#include "platform/GameObject.h"
#include "support/Harness.h"

namespace sw::test {
namespace {

class Base : public Component {};
class Derived : public Base {};
class Other : public Component {};

// The cache must answer as Get<T> does, whatever happened to the object since it last asked.
TEST(ComponentCache, AnswersAsGetDoesAsComponentsArriveAndSlotsAreReused) {
  Harness h;
  ComponentCache<Base> cache;
  ObjectRef o = h.world.Create("o");
  EXPECT_EQ(cache.Get(*o), o->Get<Base>());  // none yet
  o->Add<Other>();
  EXPECT_EQ(cache.Get(*o), nullptr);
  Derived& first = o->Add<Derived>();  // arrives after the miss
  EXPECT_EQ(cache.Get(*o), &first);
  o->Add<Base>();  // a later one never replaces the first
  EXPECT_EQ(cache.Get(*o), o->Get<Base>());

  h.world.Remove(o);
  h.Step();
  ObjectRef reused = h.world.Create("reused");  // the freed slot, another object
  ASSERT_EQ(reused.Id().index, o.Id().index);
  EXPECT_EQ(cache.Get(*reused), nullptr);
  Base& own = reused->Add<Base>();
  EXPECT_EQ(cache.Get(*reused), &own);
}

}  // namespace
}  // namespace sw::test

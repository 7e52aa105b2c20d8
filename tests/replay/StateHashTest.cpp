// The state's hash that a replay's checks compare.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "platform/World.h"
#include "replay/StateHash.h"
#include "support/Harness.h"

namespace sw::test {
namespace {

// The hash sees every object of the level to the last bit, and the random source, but not what
// outlives the level (the manager, the ads, the REPLAY mark).
TEST(StateHash, SeesTheLevelsObjectsToTheBitAndNothingKeptAcrossScenes) {
  Harness h;
  ObjectRef kept = h.world.Create("Kept");
  h.world.KeepOnLoad(kept);
  ObjectRef child = h.world.Create("Kept child");
  child->transform.SetParent(kept);
  ObjectRef a = h.world.Create("A");
  ObjectRef b = h.world.Create("B");
  a->transform.SetPosition({1, 2, 3});
  const std::uint64_t start = StateHash(h.world);
  EXPECT_EQ(StateHash(h.world), start);

  kept->transform.SetPosition({9, 9, 9});
  child->transform.SetRotation(45);
  EXPECT_EQ(StateHash(h.world), start);

  const float x = a->transform.Position().x;
  a->transform.SetPosition({std::nextafter(x, 2.0f), 2, 3});
  EXPECT_NE(StateHash(h.world), start);
  a->transform.SetPosition({1, 2, 3});
  EXPECT_EQ(StateHash(h.world), start);
  b->transform.SetRotation(0.5f);
  EXPECT_NE(StateHash(h.world), start);
  b->transform.SetRotation(0);
  h.world.GetRandom().NextU32();
  EXPECT_NE(StateHash(h.world), start);
}

}  // namespace
}  // namespace sw::test

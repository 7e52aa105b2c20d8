#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/KeyList.h"
#include "support/KeyNames.h"

namespace sw::test {
namespace {

using Names = std::vector<std::string>;

KeyList Named(const Names& names) {
  KeyList keys;
  for (const std::string& name : names) keys.AddNamed(name);
  return keys;
}

// A list read from names goes out by the same names, in the same order: a replay read back
// writes the bytes it was read from. The game sees only the Keys.
TEST(KeyList, NamesComeInAsKeysAndGoOutAsTheyCame) {
  const Names names = {"Escape", "Z", "PadA", "Key-C396", "Z", "Left Shift"};
  const KeyList keys = Named(names);
  EXPECT_EQ(NamesOf(keys), names);
  EXPECT_EQ(std::vector<Key>(keys.begin(), keys.end()),
            (std::vector<Key>{Key::Escape, Key::Other, Key::PadA, Key::Other, Key::Other,
                              Key::LeftShift}));
  EXPECT_TRUE(keys.Has(Key::PadA));
  EXPECT_FALSE(keys.Has(Key::PadB));
  EXPECT_TRUE(keys.HasAny({Key::Left, Key::LeftShift}));
  EXPECT_FALSE(keys.HasAny({Key::Left, Key::Right}));
  EXPECT_EQ(Named({"Escape", "PadA"}), (KeyList{Key::Escape, Key::PadA}));
}

// Keys the game does not read are all Other, yet told apart by name, as a replay tells them.
TEST(KeyList, OthersAreToldApartByTheirNames) {
  const struct {
    Names a, b;
    bool equal;
  } cases[] = {
      {{"Z"}, {"Z"}, true},       {{"Z"}, {"X"}, false},      {{"Z", "X"}, {"X", "Z"}, false},
      {{"Z"}, {"Z", "Z"}, false}, {{"Left"}, {"Left"}, true}, {{}, {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.a) + " and " + testing::PrintToString(c.b));
    EXPECT_EQ(Named(c.a) == Named(c.b), c.equal);
  }
}

TEST(KeyList, OnceAddsAKeyOnlyWhereItIsNotYetAndRemoveTakesOutThatNameOnly) {
  KeyList held;
  for (const char* name : {"Left", "Z", "Left", "X", "Z"}) held.AddNamedOnce(name);
  held.AddOnce(Key::Left);
  held.AddOnce(Key::PadB);
  EXPECT_EQ(NamesOf(held), (Names{"Left", "Z", "X", "PadB"}));

  KeyList more = Named({"X", "Y", "PadB", "Up"});
  KeyList merged = held;
  merged.AppendOnce(more);
  EXPECT_EQ(NamesOf(merged), (Names{"Left", "Z", "X", "PadB", "Y", "Up"}));
  merged = held;
  merged.Append(more);
  EXPECT_EQ(NamesOf(merged), (Names{"Left", "Z", "X", "PadB", "X", "Y", "PadB", "Up"}));

  held.RemoveNamed("Z");
  EXPECT_EQ(NamesOf(held), (Names{"Left", "X", "PadB"})) << "X is Other too, and stays";
  held.RemoveNamed("Left");
  held.RemoveNamed("Nothing held");
  EXPECT_EQ(NamesOf(held), (Names{"X", "PadB"}));
  held.Clear();
  EXPECT_TRUE(held.empty());
}

}  // namespace
}  // namespace sw::test

/*
 * Checks that key names and Key values convert both ways without loss, and that a KeySet answers
 * for exactly its members. Key::Other stands for whatever the game has no key for, so it is the
 * result of a failed lookup and has no name of its own.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Key.h"
#include "support/KeyNames.h"

namespace sw::test {
namespace {

// A key's name is how it comes in and goes out (scripts, replays): each goes and comes back.
TEST(KeyNames, EveryKeyGoesOutByItsNameAndComesBackAsItself) {
  for (std::size_t i = 0; i < kKeyCount; ++i) {
    const auto key = static_cast<Key>(i);
    const std::string_view name = KeyName(key);
    SCOPED_TRACE(std::string(name));
    EXPECT_TRUE(IsPlainKeyName(name)) << "a replay keeps only plain names";
    EXPECT_EQ(PlainKeyName(name), name);
    EXPECT_EQ(KeyNamed(name), key);
    EXPECT_EQ(IsPadKey(key), name.starts_with("Pad"));
  }
  EXPECT_EQ(KeyName(Key::Other), "") << "an Other's names are the keyboard's";
}

TEST(KeyNames, ANameSpeltOtherwiseIsNoKeyOfTheGames) {
  const char* const names[] = {
      "left",  "LEFT",  "escape", "Left ",   " Left", "LeftShift", "Left  Shift", "Shift",
      "Enter", "padA",  "Pada",   "PadZ",    "a",     "Z",         "F11",         "Key-C396",
      "",      "Other", "Pad",    "AC back", "Esc",   "Return\n",
  };
  // The lookup is exact: a change of case, a doubled or stray space or a trailing newline already
  // gives Other.
  for (const char* name : names) EXPECT_EQ(KeyNamed(name), Key::Other) << '"' << name << '"';
}

TEST(KeySet, HoldsItsKeysAndNoOthers) {
  constexpr KeySet fly{Key::Left, Key::A, Key::PadLeft};
  constexpr KeySet edges{Key::Left, Key::PadRight, Key::Other};  // the first bit and the last
  // The inclusive bound also tries the value kKeyCount, one past the keys the name test walks.
  for (std::size_t i = 0; i <= kKeyCount; ++i) {
    const auto key = static_cast<Key>(i);
    SCOPED_TRACE(KeyName(key));
    EXPECT_EQ(fly.Has(key), key == Key::Left || key == Key::A || key == Key::PadLeft);
    EXPECT_EQ(edges.Has(key), key == Key::Left || key == Key::PadRight || key == Key::Other);
  }
  EXPECT_FALSE(KeySet{}.Has(Key::Left));
}

}  // namespace
}  // namespace sw::test

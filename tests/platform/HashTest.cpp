#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/Hash.h"

namespace sw {
namespace {

// FNV's own test vectors for FNV-1a over 64 bits.
TEST(Hasher, GivesThePublishedFnv1aValues) {
  struct Case {
    std::string_view text;
    std::uint64_t hash;
  };
  constexpr Case cases[] = {
      {"", 0xcbf29ce484222325ULL},
      {"a", 0xaf63dc4c8601ec8cULL},
      {"foobar", 0x85944171f73967e8ULL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(Hasher().Add(c.text).Value(), c.hash);
  }
  static_assert(Hasher().Add("foobar").Value() == 0x85944171f73967e8ULL);
}

// Bytes added in pieces, or going on from a hash made before, hash as all of them at once.
TEST(Hasher, AddingInPiecesIsAddingAtOnce) {
  for (const std::string_view text :
       {std::string_view("foobar"), std::string_view("a frame's draws, field by field")}) {
    const std::uint64_t whole = Hasher().Add(text).Value();
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
      SCOPED_TRACE(std::string(text) + " cut at " + std::to_string(cut));
      const std::string_view head = text.substr(0, cut), tail = text.substr(cut);
      EXPECT_EQ(Hasher().Add(head).Add(tail).Value(), whole);
      EXPECT_EQ(Hasher(Hasher().Add(head).Value()).Add(tail).Value(), whole);
    }
  }
}

// A value adds all its bytes, least significant first, whatever the machine: a replay keeps the
// hash of its state.
TEST(Hasher, AValueAddsItsBytesLeastSignificantFirst) {
  enum class Small : std::uint8_t { Nine = 9 };
  struct Case {
    const char* what;
    std::function<void(Hasher&)> add;
    std::string bytes;
  };
  const Case cases[] = {
      {"a 32-bit word", [](Hasher& h) { h.Add(std::uint32_t{0x64636261}); }, "abcd"},
      {"an int, negative", [](Hasher& h) { h.Add(-2); }, std::string("\xfe\xff\xff\xff", 4)},
      {"a 64-bit word", [](Hasher& h) { h.Add(std::uint64_t{0x0102}); },
       std::string("\x02\x01\0\0\0\0\0\0", 8)},
      {"a byte", [](Hasher& h) { h.Add(std::uint8_t{0}); }, std::string(1, '\0')},
      {"a bool", [](Hasher& h) { h.Add(true); }, "\x01"},
      {"an enum, as its type", [](Hasher& h) { h.Add(Small::Nine); }, "\x09"},
      {"a float, by its bits", [](Hasher& h) { h.Add(1.0f); }, std::string("\0\0\x80\x3f", 4)},
      {"a double, by its bits", [](Hasher& h) { h.Add(-2.0); },
       std::string("\0\0\0\0\0\0\0\xc0", 8)},
      {"a word under 256, in one step as its byte", [](Hasher& h) { h.AddWord(0x61); }, "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Hasher h;
    c.add(h);
    EXPECT_EQ(h.Value(), Hasher().Add(c.bytes).Value());
  }
}

}  // namespace
}  // namespace sw

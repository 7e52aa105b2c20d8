// The replay codec's varints at the edges of their byte lengths, where an off-by-one hides.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "replay/Codec.h"

namespace sw::replay::codec {
namespace {

std::string Bytes(std::vector<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

TEST(ReplayCodec, VarintsTakeTheirExactBytesAtEveryLengthsEdgeAndReadBack) {
  struct Case {
    std::uint64_t value;
    std::string bytes;
  };
  const Case cases[] = {
      {0, Bytes({0x00})},
      {127, Bytes({0x7f})},
      {128, Bytes({0x80, 0x01})},
      {16383, Bytes({0xff, 0x7f})},
      {16384, Bytes({0x80, 0x80, 0x01})},
      {(1u << 21) - 1, Bytes({0xff, 0xff, 0x7f})},
      {1u << 21, Bytes({0x80, 0x80, 0x80, 0x01})},
      // The largest the codec takes: ten bytes, the last holding the top bit alone.
      {UINT64_MAX, Bytes({0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x01})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    std::string written;
    PutVarint(written, c.value);
    EXPECT_EQ(written, c.bytes);

    Cursor s(c.bytes);
    std::uint64_t read = 0;
    EXPECT_TRUE(s.Varint(read)) << s.error;
    EXPECT_EQ(read, c.value);
    EXPECT_EQ(s.at, c.bytes.size());

    // Cut short by its last byte, it is refused where the bytes end.
    Cursor cut(std::string_view(c.bytes).substr(0, c.bytes.size() - 1));
    EXPECT_FALSE(cut.Varint(read));
    EXPECT_EQ(cut.error, "truncated at byte " + std::to_string(c.bytes.size() - 1));
  }
}

// One bit past the largest, or a byte more, is not a number the codec wrote.
TEST(ReplayCodec, AVarintPastSixtyFourBitsIsRefusedAsTooLong) {
  const std::string nine(9, '\xff');
  for (const std::string& bytes : {nine + Bytes({0x02}), nine + Bytes({0x81, 0x00})}) {
    Cursor s(bytes);
    std::uint64_t read = 0;
    EXPECT_FALSE(s.Varint(read));
    EXPECT_EQ(s.error, "a number too long at byte 0");
  }
}

}  // namespace
}  // namespace sw::replay::codec

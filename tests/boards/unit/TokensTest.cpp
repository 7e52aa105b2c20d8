// Tokens are shown once and kept only as their hash; the hashes and hex the service relies on.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "boards/Tokens.h"

namespace sw::boards {
namespace {

// A hundred draws can catch a fixed or reused value; they say nothing about how hard a token is to
// guess.
TEST(Tokens, AreThirtyTwoHexDigitsAndNeverRepeat) {
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    const auto token = NewToken();
    // An assertion that ends the test, because the lines below dereference the result.
    ASSERT_TRUE(token);
    EXPECT_TRUE(LooksLikeToken(*token)) << *token;
    // insert reports false in second when the set already holds the text, which is how a repeat
    // shows.
    EXPECT_TRUE(seen.insert(*token).second) << *token;
  }
}

TEST(Tokens, OnlyTheirOwnShapeLooksLikeOne) {
  EXPECT_TRUE(LooksLikeToken("0123456789abcdef0123456789abcdef"));
  // In order: empty, 31 digits, 33 digits, upper case, a letter past f, and plain text.
  for (const char* bad : {"", "0123456789abcdef0123456789abcde",
                                "0123456789abcdef0123456789abcdef0", "0123456789ABCDEF0123456789abcdef",
                                "0123456789abcdef0123456789abcdeg", "' OR 1=1 --"})
    EXPECT_FALSE(LooksLikeToken(bad)) << bad;
}

TEST(Tokens, TheHashIsSha256OfTheText) {
  EXPECT_EQ(Hex(Sha256("abc")),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(TokenHash("abc"), Sha256("abc"));
  // The two inputs differ in their last digit alone.
  EXPECT_NE(TokenHash("0123456789abcdef0123456789abcdef"),
            TokenHash("0123456789abcdef0123456789abcdee"));
}

TEST(Tokens, HmacIsRfc4231) {
  // RFC 4231, test case 2.
  EXPECT_EQ(Hex(HmacSha256("Jefe", "what do ya want for nothing?")),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}

TEST(Tokens, HexGoesBothWays) {
  // The length is given because the first byte is zero; without it the string would end up empty.
  const std::string bytes("\x00\x7f\x80\xff", 4);
  EXPECT_EQ(Hex(bytes), "007f80ff");
  EXPECT_EQ(FromHex("007f80ff"), bytes);
  // Upper case is read here, though Hex writes lower case and LooksLikeToken refuses it.
  EXPECT_EQ(FromHex("007F80FF"), bytes);
  // Half a byte is refused, as is a letter outside the hex digits.
  EXPECT_FALSE(FromHex("0"));
  EXPECT_FALSE(FromHex("0g"));
}

TEST(Tokens, BearerHeaders) {
  EXPECT_EQ(BearerToken("Bearer abc"), "abc");
  // The scheme's case and the spaces around the token do not matter; another scheme or a missing
  // token gives an empty string.
  EXPECT_EQ(BearerToken("bearer  abc "), "abc");
  EXPECT_EQ(BearerToken("Basic abc"), "");
  EXPECT_EQ(BearerToken("Bearer"), "");
  EXPECT_EQ(BearerToken(""), "");
}

}  // namespace
}  // namespace sw::boards

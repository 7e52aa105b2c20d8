/*
 * Runs EscapeText over a table of inputs, limits and expected results, covering quotes,
 * backslashes, control and non-ASCII bytes, and the cut.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Escape.h"

namespace sw {
namespace {

using namespace std::string_literals;

TEST(EscapeText, ShowsOnlyPrintableAsciiAndCutsByInputBytes) {
  struct Case {
    // A std::string, so that a zero byte in the middle is part of the input.
    std::string text;
    std::size_t maxChars;
    std::string shown;
  };
  // With limit 3, "ab" and two escape bytes keep three input bytes: six characters come out, then
  // the dots.
  const Case cases[] = {
      {"Level 3 ~!", kQuotedChars, "Level 3 ~!"},
      {"a\\b", kQuotedChars, "a\\\\b"},
      {"it's \"on\"", kQuotedChars, "it\\'s \\\"on\\\""},
      // Either side of the printable range.
      {"\x1f \x7e\x7f\x80", kQuotedChars, "\\x1f ~\\x7f\\x80"},
      {"a\0b"s, kQuotedChars, "a\\x00b"},
      {"\t\r\n", kQuotedChars, "\\x09\\x0d\\x0a"},
      {"\xc3\xa9t\xc3\xa9", kQuotedChars, "\\xc3\\xa9t\\xc3\\xa9"},
      {std::string(kQuotedChars, 'x'), kQuotedChars, std::string(kQuotedChars, 'x')},
      {std::string(kQuotedChars + 1, 'x'), kQuotedChars, std::string(kQuotedChars, 'x') + "..."},
      // The cut counts what was given, so an escape is never split.
      {"ab\x1b\x1b", 3, "ab\\x1b..."},
      {"", 0, ""},
      {"a", 0, "..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(EscapeText(c.text, c.maxChars), c.shown);
  }
}

}  // namespace
}  // namespace sw

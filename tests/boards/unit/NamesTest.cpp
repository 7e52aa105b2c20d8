// Player names: what may be taken, and that nothing a page, a terminal or SQL reads as more
// than text gets through.
#include <gtest/gtest.h>

#include <string>

#include "boards/Names.h"

namespace sw::boards {
namespace {

TEST(Names, TakesLettersDigitsAndTheFewMarks) {
  for (const char* name :
       {"A", "ada", "Ada Lovelace", "x_y-z.w", "0123456789abcdef", "a b", "...", "-_-"})
    EXPECT_EQ(NameProblem(name), "") << "'" << name << "'";
}

TEST(Names, RefusesEverythingElse) {
  const std::string nul("a\0b", 3);
  for (const std::string& name :
       {std::string(), std::string(17, 'a'), std::string(" ada"), std::string("ada "),
        std::string(" "), std::string("x'; DROP TABLE players;--"), std::string("a\"b"),
        std::string("a\tb"), std::string("a\nb"), std::string("a\x1b[31m"), nul,
        std::string("<b>"), std::string("a%b"), std::string("caf\xc3\xa9"),
        std::string("a\x7f"), std::string("a/b"), std::string("a\\b")})
    EXPECT_NE(NameProblem(name), "") << "'" << name << "' was taken";
}

TEST(Names, SixteenIsTheLongest) {
  EXPECT_EQ(NameProblem(std::string(16, 'z')), "");
  EXPECT_NE(NameProblem(std::string(17, 'z')), "");
}

}  // namespace
}  // namespace sw::boards

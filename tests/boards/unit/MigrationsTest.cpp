// The migrations built into the binary: numbered 1, 2, 3... each once, none empty.
#include <gtest/gtest.h>

#include "boards/Migrations.h"

namespace sw::boards {
namespace {

TEST(Migrations, TheBuiltInOnesRunFromOneWithoutAGap) {
  const auto& migrations = Migrations();
  EXPECT_EQ(MigrationsProblem(migrations), "");
  for (const Migration& m : migrations) {
    EXPECT_NE(m.sql.find(';'), std::string_view::npos) << m.name;
    EXPECT_TRUE(m.name.ends_with(".sql")) << m.name;
  }
  EXPECT_NE(migrations.front().sql.find("CREATE TABLE runs"), std::string_view::npos);
}

TEST(Migrations, AGapARepeatOrNoNumberIsTold) {
  const std::vector<std::vector<Migration>> bad = {
      {},
      {{2, "002_b.sql", "SELECT 1;"}},
      {{1, "001_a.sql", "SELECT 1;"}, {1, "001_b.sql", "SELECT 1;"}},
      {{1, "001_a.sql", "SELECT 1;"}, {3, "003_c.sql", "SELECT 1;"}},
      {{0, "a.sql", "SELECT 1;"}},
  };
  for (const auto& list : bad) EXPECT_NE(MigrationsProblem(list), "");
  EXPECT_EQ(MigrationsProblem({{1, "001_a.sql", "SELECT 1;"}, {2, "002_b.sql", "SELECT 1;"}}),
            "");
}

}  // namespace
}  // namespace sw::boards

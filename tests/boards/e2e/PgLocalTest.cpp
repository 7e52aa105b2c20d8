// scripts/pg-local.sh, the cluster ./serve and these tests run: a real database on a unix
// socket of its own folder, durable, reachable by its URL, started and stopped again safely.
#include <gtest/gtest.h>

#include <string>

#include "boards/e2e/Boards.h"

namespace sw::boards::e2e {
namespace {

std::string Script() {
  return Quote(std::string(STARWAKE_SCRIPTS) + "/pg-local.sh");
}

TEST(PgLocal, AClusterOnASocketOfItsOwnStartsAndStopsTwiceOver) {
  Folder folder;
  Database db(folder);
  const Result first = db.Start();
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_NE(first.out.find("running"), std::string::npos) << first.out;
  const Result again = db.Start();
  EXPECT_EQ(again.exitCode, 0) << again.err;
  EXPECT_NE(again.out.find("already running"), std::string::npos) << again.out;

  const std::string url = db.Url();
  EXPECT_EQ(url.rfind("postgresql:///starwake?host=" + folder / "db/socket" + "&port=", 0), 0u)
      << url;
  EXPECT_EQ(db.Query("SELECT current_database()"), "starwake");
  EXPECT_EQ(db.Query("SHOW listen_addresses"), "") << "no TCP at all";
  EXPECT_EQ(db.Query("SHOW fsync"), "on");
  EXPECT_EQ(db.Query("SHOW synchronous_commit"), "on");
  EXPECT_EQ(db.Query("SHOW server_version_num").substr(0, 2), "15");

  // What was committed is there after a stop and a start.
  db.Query("CREATE TABLE kept (n integer); INSERT INTO kept VALUES (7)");
  EXPECT_EQ(db.Stop().exitCode, 0);
  const Result stoppedAgain = RunCommand(Script() + " stop " + Quote(folder / "db"));
  EXPECT_EQ(stoppedAgain.exitCode, 0) << stoppedAgain.err;
  EXPECT_NE(stoppedAgain.out.find("not running"), std::string::npos) << stoppedAgain.out;
  ASSERT_EQ(db.Start().exitCode, 0);
  EXPECT_EQ(db.Query("SELECT n FROM kept"), "7");
}

TEST(PgLocal, ABadCommandLineIsRefused) {
  Folder folder;
  for (const std::string& args :
       {std::string(""), std::string("begin ") + Quote(folder / "db"),
        "start " + Quote(folder / "db") + " 70000", "start " + Quote(folder / "db") + " 54x",
        "url " + Quote(folder / "db") + " extra"}) {
    SCOPED_TRACE(args);
    const Result r = RunCommand(Script() + " " + args);
    EXPECT_EQ(r.exitCode, 2) << r.err;
  }
  EXPECT_FALSE(std::filesystem::exists(folder / "db/data")) << "nothing was made";
}

}  // namespace
}  // namespace sw::boards::e2e

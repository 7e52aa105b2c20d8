// The command line: what each command takes, its defaults, and what is refused (exit 2).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "boards/Options.h"

namespace sw::boards {
namespace {

using Args = std::vector<std::string>;

TEST(Options, ApiDefaults) {
  std::string error;
  const auto o = ParseOptions({"api", "--database", "db", "--port", "8080", "--verifier", "g"},
                              error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->command, Command::Api);
  EXPECT_EQ(o->host, "127.0.0.1");
  EXPECT_EQ(o->port, 8080);
  EXPECT_EQ(o->challengeTtl, 7200);
  EXPECT_EQ(o->waitFactor, 1);
  EXPECT_EQ(o->maxBody, 1048576u);
  EXPECT_EQ(o->top, 10);
}

// A password on the command line is shown to every user of the machine: refused there, taken
// from the environment.
TEST(Options, ADatabasePasswordStaysOffTheCommandLine) {
  const struct {
    const char* url;
    bool password;
  } urls[] = {
      {"postgresql:///starwake?host=/tmp/socket", false},
      {"postgresql://alice@db.example/starwake", false},
      {"postgresql://alice:s3cret@db.example/starwake", true},
      {"postgresql://db.example/starwake?password=s3cret", true},
      {"host=db.example dbname=starwake password=s3cret", true},
      {"host=db.example dbname=starwake user=alice", false},
      {"postgresql://db.example/a:b@c", false},  // past the host: a path, not a user's
  };
  for (const auto& u : urls) {
    SCOPED_TRACE(u.url);
    EXPECT_EQ(HoldsPassword(u.url), u.password);
    std::string error;
    const auto o = ParseOptions({"migrate", "--database", u.url}, error);
    EXPECT_EQ(o.has_value(), !u.password) << error;
    if (u.password) {
      EXPECT_NE(error.find("PGPASSFILE"), std::string::npos) << error;
    }
  }
  ::setenv(kDatabaseVariable, "postgresql://alice:s3cret@db.example/starwake", 1);
  std::string error;
  const auto o = ParseOptions({"migrate"}, error);
  ::unsetenv(kDatabaseVariable);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->database, "postgresql://alice:s3cret@db.example/starwake");
}

TEST(Options, WorkerTakesItsOwn) {
  std::string error;
  const auto o = ParseOptions({"worker", "--database", "db", "--verifier", "g", "--verifier",
                               "old/g", "--memory", "0",
                               "--timeout", "2.5", "--once", "--poll", "50"},
                              error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->command, Command::Worker);
  EXPECT_EQ(o->verifiers, (std::vector<std::string>{"g", "old/g"})) << "one for each build";
  EXPECT_EQ(o->memory, 0);
  EXPECT_EQ(o->timeout, 2.5);
  EXPECT_EQ(o->poll, 50);
  EXPECT_TRUE(o->once);
  EXPECT_EQ(o->lease, 60);
  EXPECT_EQ(o->cpu, 30);
}

TEST(Options, HelpNamesEveryOption) {
  std::string error;
  EXPECT_EQ(ParseOptions({"--help"}, error)->command, Command::Help);
  EXPECT_EQ(ParseOptions({"worker", "--help"}, error)->command, Command::Help);
  for (const char* flag : {"--database", "--port", "--host", "--verifier", "--secret-file",
                           "--challenge-ttl", "--wait-factor", "--max-body", "--top", "--lease",
                           "--timeout", "--cpu", "--memory", "--poll", "--once"})
    EXPECT_NE(HelpText().find(flag), std::string::npos) << flag;
}

TEST(Options, RefusesWhatIsNoCommandLine) {
  const Args api = {"api", "--database", "db", "--port", "8080", "--verifier", "g"};
  auto with = [&](Args extra) {
    Args a = api;
    a.insert(a.end(), extra.begin(), extra.end());
    return a;
  };
  const std::vector<Args> bad = {
      {},
      {"serve"},
      {"api", "--port", "8080", "--verifier", "g"},
      {"api", "--database", "db", "--verifier", "g"},
      {"api", "--database", "db", "--port", "8080"},
      {"worker", "--database", "db"},
      {"migrate"},
      with({"--port", "0"}),
      with({"--port", "65536"}),
      with({"--port", "80x"}),
      with({"--port"}),
      with({"--wait-factor", "-1"}),
      with({"--wait-factor", "nan"}),
      with({"--max-body", "1e6"}),
      with({"--top", "0"}),
      with({"--database", ""}),
      with({"--once"}),
      with({"--lease", "5"}),
      with({"--bogus"}),
      {"migrate", "--database", "db", "--port", "1"},
      {"worker", "--database", "db", "--verifier", "g", "--memory", "-1"},
      {"worker", "--database", "db", "--verifier", "g", "--port", "1"},
  };
  for (const Args& args : bad) {
    std::string error;
    std::string line;
    for (const auto& a : args) line += a + " ";
    EXPECT_FALSE(ParseOptions(args, error)) << line;
    EXPECT_FALSE(error.empty()) << line;
  }
}

}  // namespace
}  // namespace sw::boards

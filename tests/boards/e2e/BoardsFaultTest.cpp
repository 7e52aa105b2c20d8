// The service when its parts fail: a worker killed in the middle of a run, the database
// stopped and started again while runs keep coming.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "boards/e2e/Boards.h"

namespace sw::boards::e2e {
namespace {

// The pids a slow verifier wrote, each the leader of its process group.
std::vector<pid_t> Verifiers(const std::string& started) {
  std::istringstream text(ReadFile(started));
  std::vector<pid_t> pids;
  for (pid_t pid = 0; text >> pid;) pids.push_back(pid);
  return pids;
}

// Whether a process runs (a zombie has ended).
bool Running(pid_t pid) {
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  const auto close = stat.rfind(')');
  return close != std::string::npos && stat.size() > close + 2 && stat[close + 2] != 'Z';
}

// What is left of the slow verifiers' groups (their sleep outlives a killed shell), by the
// group each process is in, so that nothing else is touched.
void KillVerifiers(const std::string& started) {
  const std::vector<pid_t> leaders = Verifiers(started);
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string stat = ReadFile(entry.path() / "stat");
    const auto close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(stat.substr(close + 2));
    char state = 0;
    pid_t parent = 0, group = 0;
    fields >> state >> parent >> group;
    if (std::find(leaders.begin(), leaders.end(), group) != leaders.end()) ::kill(-group, SIGKILL);
  }
}

bool Await(const std::function<bool()>& done, std::chrono::seconds limit) {
  const auto deadline = test::After(limit);
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    std::this_thread::sleep_for(50ms);
  }
  return done();
}

double QueueDepth(Client& http) {
  const Answer metrics = http.Get("/metrics");
  std::istringstream lines(metrics.body);
  std::string line;
  while (std::getline(lines, line))
    if (line.rfind("starwake_boards_queue_depth ", 0) == 0) return std::stod(line.substr(28));
  return -1;
}

TEST(BoardsFault, ARunWhoseWorkerIsKilledMidwayIsVerifiedByAnotherOnceItsLeaseRunsOut) {
  Service s({}, 0);
  Client& http = s.Http();
  const Player ada = http.NewPlayer("Ada");
  const WonRun won = RecordWon(http, s.Files(), ada);
  const Answer sent = http.Submit(ada, won.challenge, won.run.bytes);
  ASSERT_EQ(sent.status, 202) << sent.body;
  const std::int64_t id = sent.json.at("id").get<std::int64_t>();

  const std::string started = s.Files() / "verifiers-started";
  Process& first =
      s.AddWorker({.verifier = SlowVerifier(s.Files(), 60, started), .lease = 3, .timeout = 120});
  ASSERT_TRUE(Await([&] { return std::filesystem::exists(started); }, 60s)) << first.Log();
  EXPECT_EQ(http.Get("/v1/runs/" + std::to_string(id)).json.value("state", ""), "verifying");
  first.Kill();
  // Its verifier goes with it, rather than play on for no one.
  const std::vector<pid_t> verifiers = Verifiers(started);
  ASSERT_EQ(verifiers.size(), 1u);
  EXPECT_TRUE(Await([&] { return !Running(verifiers[0]); }, 10s));

  s.AddWorker({.lease = 3});
  const Json run = http.AwaitRun(id, 90s);
  KillVerifiers(started);
  ASSERT_EQ(run.value("state", ""), "verified") << run;
  EXPECT_EQ(run.at("score").get<int>(), won.run.score);
  const Json board = http.Board(1, 1, false);
  EXPECT_EQ(board.at("total").get<int>(), 1) << board;
}

TEST(BoardsFault, TheDatabaseRestartedUnderLoadLosesNoRunAndTheQueueGoesOn) {
  Service s({}, 0);
  Client& http = s.Http();
  // A worker a second slower than the runs come, so that some wait in the queue.
  const std::string started = s.Files() / "verifiers-started";
  s.AddWorker({.verifier = SlowVerifier(s.Files(), 1, started), .lease = 5});

  struct Ready {
    Player player;
    WonRun won;
  };
  std::vector<Ready> ready;
  for (int i = 0; i < 12; ++i) {
    Ready r{http.NewPlayer("Pilot " + std::to_string(i)), {}};
    r.won = RecordWon(http, s.Files(), r.player);
    ASSERT_NE(r.won.challenge.id, 0);
    ready.push_back(std::move(r));
  }

  std::mutex mutex;
  std::vector<std::int64_t> accepted;
  std::atomic<int> unavailable{0};
  std::atomic<int> acceptedCount{0};
  std::thread submitter([&] {
    Client mine(http.Port());
    for (const Ready& r : ready) {
      bool refusedOnce = false;
      const auto deadline = test::After(90s);
      while (std::chrono::steady_clock::now() < deadline) {
        const Answer a = mine.Submit(r.player, r.won.challenge, r.won.run.bytes);
        if (a.status == 202) {
          const std::lock_guard lock(mutex);
          accepted.push_back(a.json.at("id").get<std::int64_t>());
          ++acceptedCount;
          break;
        }
        // A run stored just as the database went, its answer lost: it is there, once.
        if (a.status == 409 && refusedOnce && a.Reason() == "challenge-used") {
          const std::string id = s.Db().Query("SELECT id FROM runs WHERE challenge = " +
                                              std::to_string(r.won.challenge.id));
          const std::lock_guard lock(mutex);
          accepted.push_back(std::stoll(id));
          ++acceptedCount;
          break;
        }
        EXPECT_EQ(a.status, 503) << a.body;
        if (a.status != 503) break;
        refusedOnce = true;
        ++unavailable;
        std::this_thread::sleep_for(100ms);
      }
      std::this_thread::sleep_for(150ms);
    }
  });

  ASSERT_TRUE(Await([&] { return acceptedCount >= 3; }, 60s));
  EXPECT_GE(QueueDepth(http), 1) << "runs wait as the database goes";
  const Result stopped = s.Db().Stop();
  EXPECT_EQ(stopped.exitCode, 0) << stopped.err;
  EXPECT_TRUE(Await([&] { return http.Get("/healthz").status == 503; }, 10s));
  EXPECT_EQ(http.ChallengeAnswer(ready[0].player.token, 1, 1).status, 503);
  EXPECT_EQ(http.Get("/v1/boards/1?ship=1&assisted=0").status, 503);
  std::this_thread::sleep_for(1500ms);
  const Result restarted = s.Db().Start();
  EXPECT_EQ(restarted.exitCode, 0) << restarted.err;
  EXPECT_TRUE(Await([&] { return http.Get("/healthz").status == 200; }, 30s));
  submitter.join();

  EXPECT_GT(unavailable.load(), 0) << "no run was sent while the database was away";
  ASSERT_EQ(accepted.size(), ready.size());
  for (std::int64_t id : accepted) {
    SCOPED_TRACE(id);
    EXPECT_EQ(http.AwaitRun(id, 120s).value("state", ""), "verified");
  }
  EXPECT_EQ(s.Db().Query("SELECT count(*) FROM runs"), std::to_string(ready.size()));
  const Json board = http.Board(1, 1, false);
  EXPECT_EQ(board.at("total").get<std::size_t>(), ready.size()) << board;
  KillVerifiers(started);
}

}  // namespace
}  // namespace sw::boards::e2e

namespace sw::boards::e2e {
namespace {

// A second service on a port in use does not start sharing it: it says so and ends, and the
// first still answers every request.
TEST(BoardsFault, ASecondServiceOnAPortInUseRefusesToStart) {
  Service service;
  Process second({STARWAKE_BOARDS_BINARY, "api", "--database", service.Url(), "--port",
                  std::to_string(service.Port()), "--host", "127.0.0.1", "--verifier",
                  STARWAKE_BINARY, "--secret-file", service.Files() / "daily-secret"},
                 service.Files().Path() / "second-api.log");
  EXPECT_TRUE(second.WaitForLog("cannot listen", 60s)) << second.Log();
  const std::optional<int> status = second.Stop();
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << second.Log();
  for (int i = 0; i < 20; ++i) EXPECT_EQ(service.Http().Get("/healthz").status, 200);
}

}  // namespace
}  // namespace sw::boards::e2e

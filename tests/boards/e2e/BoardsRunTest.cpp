// A pilot's runs through the whole service: taken as a challenge, recorded by the game, sent,
// verified by a worker that plays it again, ranked, downloaded.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <tuple>

#include "boards/e2e/Boards.h"

namespace sw::boards::e2e {
namespace {

const Json* Entry(const Json& board, const std::string& name) {
  for (const Json& e : board.at("top"))
    if (e.value("name", "") == name) return &e;
  return nullptr;
}

// The value of a metric's line without labels, or -1.
double Metric(const std::string& text, const std::string& name) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line))
    if (line.rfind(name + " ", 0) == 0) return std::stod(line.substr(name.size() + 1));
  return -1;
}

TEST(BoardsRun, AWonRunIsVerifiedRankedByTheVerifiersScoreAndItsReplayCanBeFetched) {
  Service s;
  Client& http = s.Http();
  ASSERT_EQ(http.Get("/healthz").status, 200);
  const Player ada = http.NewPlayer("Ada");
  const Player bo = http.NewPlayer("Bo Lind");
  ASSERT_EQ(ada.token.size(), 32u);
  ASSERT_NE(ada.token, bo.token);

  struct Sent {
    const Player& player;
    WonRun won;
    Json run;
  };
  std::vector<Sent> sent;
  for (const Player* p : {&ada, &bo}) {
    Sent one{*p, RecordWon(http, s.Files(), *p), {}};
    ASSERT_NE(one.won.challenge.id, 0);
    const Answer a = http.Submit(*p, one.won.challenge, one.won.run.bytes);
    ASSERT_EQ(a.status, 202) << a.body;
    EXPECT_EQ(a.json.value("state", ""), "queued");
    one.run = http.AwaitRun(a.json.at("id").get<std::int64_t>());
    sent.push_back(std::move(one));
  }

  for (const Sent& one : sent) {
    SCOPED_TRACE(one.player.name);
    ASSERT_EQ(one.run.value("state", ""), "verified") << one.run;
    // The game's own report of the recording is what playing it again gives.
    EXPECT_EQ(one.run.at("score").get<int>(), one.won.run.score);
    EXPECT_GT(one.run.at("frames").get<int>(), 60 * 30);
    EXPECT_FALSE(one.run.at("assisted").get<bool>());
  }

  // Ranked by score, then the fewer frames, then the less life lost; Ada's was verified first,
  // so she leads a tie.
  auto key = [](const Json& run) {
    return std::make_tuple(-run.at("score").get<int>(), run.at("frames").get<int>(),
                           run.at("life_lost").get<double>());
  };
  const bool adaFirst = key(sent[0].run) <= key(sent[1].run);
  const Json board = http.Board(1, 1, false, ada.token);
  EXPECT_EQ(board.at("total").get<int>(), 2) << board;
  ASSERT_EQ(board.at("top").size(), 2u) << board;
  EXPECT_GE(board["top"][0]["score"].get<int>(), board["top"][1]["score"].get<int>());
  const Json* adas = Entry(board, "Ada");
  ASSERT_NE(adas, nullptr) << board;
  EXPECT_EQ(adas->at("rank").get<int>(), adaFirst ? 1 : 2);
  EXPECT_EQ(adas->at("score").get<int>(), sent[0].won.run.score);
  const Json adasRun = http.Get("/v1/runs/" + std::to_string(sent[0].run.at("id").get<int>())).json;
  EXPECT_EQ(adasRun.value("rank", 0), adaFirst ? 1 : 2) << adasRun;
  ASSERT_TRUE(board.at("mine").is_object()) << board;
  EXPECT_EQ(board["mine"]["rank"].get<int>(), adaFirst ? 1 : 2);
  EXPECT_EQ(board["mine"]["score"].get<int>(), sent[0].won.run.score);
  EXPECT_TRUE(http.Board(1, 1, false).at("mine").is_null()) << "no token, no rank of one's own";

  // The replay by the hash of its bytes, exactly as sent.
  const std::string hash = adas->at("replay").get<std::string>();
  EXPECT_EQ(hash, Sha256Hex(sent[0].won.run.bytes));
  const Answer replay = http.Get("/v1/replays/" + hash);
  ASSERT_EQ(replay.status, 200);
  EXPECT_EQ(replay.body, sent[0].won.run.bytes);
  EXPECT_EQ(http.Get("/v1/replays/" + std::string(64, '0')).status, 404);

  // The board of all ships holds them; the assisted board and another level's do not.
  EXPECT_EQ(http.Board(1, 0, false).at("total").get<int>(), 2);
  EXPECT_EQ(http.Board(1, 1, true).at("total").get<int>(), 0);
  EXPECT_EQ(http.Board(2, 1, false).at("total").get<int>(), 0);

  const Answer metrics = http.Get("/metrics");
  ASSERT_EQ(metrics.status, 200);
  EXPECT_EQ(Metric(metrics.body, "starwake_boards_runs_verified_total"), 2) << metrics.body;
  EXPECT_EQ(Metric(metrics.body, "starwake_boards_queue_depth"), 0) << metrics.body;
  EXPECT_EQ(Metric(metrics.body, "starwake_boards_verify_seconds_count"), 2) << metrics.body;
}

// A player's best run stands for them on the board: a second, lower one adds no entry.
TEST(BoardsRun, EachPlayerHasOneEntryTheirBest) {
  Service s;
  Client& http = s.Http();
  const Player ada = http.NewPlayer("Ada");
  std::vector<int> scores;
  for (int i = 0; i < 2; ++i) {
    const WonRun won = RecordWon(http, s.Files(), ada);
    const Answer a = http.Submit(ada, won.challenge, won.run.bytes);
    ASSERT_EQ(a.status, 202) << a.body;
    const Json run = http.AwaitRun(a.json.at("id").get<std::int64_t>());
    ASSERT_EQ(run.value("state", ""), "verified") << run;
    scores.push_back(won.run.score);
  }
  const Json board = http.Board(1, 1, false, ada.token);
  EXPECT_EQ(board.at("total").get<int>(), 1) << board;
  ASSERT_EQ(board.at("top").size(), 1u);
  EXPECT_EQ(board["top"][0]["score"].get<int>(), std::max(scores[0], scores[1]));
}

// Runs with the assists rank only on the assisted boards. The slow game counts from the first
// frame; the continue only when it was used, so a run that never needed one is a plain run.
TEST(BoardsRun, AssistedRunsRankOnlyOnTheAssistedBoards) {
  Service s;
  Client& http = s.Http();
  struct Case {
    const char* name;
    const char* settings;
    bool assisted;
  };
  const Case cases[] = {{"Slow", "SlowGame=1\n", true}, {"Spare", "Continues=1\n", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    const Player p = http.NewPlayer(c.name);
    const WonRun won = RecordWon(http, s.Files(), p, c.settings);
    const Answer a = http.Submit(p, won.challenge, won.run.bytes);
    ASSERT_EQ(a.status, 202) << a.body;
    const Json run = http.AwaitRun(a.json.at("id").get<std::int64_t>());
    ASSERT_EQ(run.value("state", ""), "verified") << run;
    EXPECT_EQ(run.at("assisted").get<bool>(), c.assisted);
    EXPECT_EQ(Entry(http.Board(1, 1, true), c.name) != nullptr, c.assisted);
    EXPECT_EQ(Entry(http.Board(1, 1, false), c.name) != nullptr, !c.assisted);
    EXPECT_EQ(Entry(http.Board(1, 0, true), c.name) != nullptr, c.assisted);
  }
}

// Two builds rank side by side, each run played by its own build's verifier: a worker with only
// the one leaves the other's runs in the queue, and a worker that has the other verifies them.
TEST(BoardsRun, EachBuildsRunsAreVerifiedByThatBuild) {
  Folder builds;
  const OtherBuild other = MakeOtherBuild(builds);
  Service s({.otherBuilds = {other.script}}, 0);
  Client& http = s.Http();
  const Player ada = http.NewPlayer("Ada");
  const Player bo = http.NewPlayer("Bo");
  const WonRun stock = RecordWon(http, s.Files(), ada);
  const WonRun newer = RecordWon(http, s.Files(), bo, {}, 1, 1, other.environment);
  const Answer sentStock = http.Submit(ada, stock.challenge, stock.run.bytes);
  const Answer sentNewer = http.Submit(bo, newer.challenge, newer.run.bytes);
  ASSERT_EQ(sentStock.status, 202) << sentStock.body;
  ASSERT_EQ(sentNewer.status, 202) << "the API knows both builds: " << sentNewer.body;
  const std::string newerRun = "/v1/runs/" + std::to_string(sentNewer.json.at("id").get<std::int64_t>());

  s.AddWorker({});
  const Json verified = http.AwaitRun(sentStock.json.at("id").get<std::int64_t>());
  EXPECT_EQ(verified.value("state", ""), "verified") << verified;
  std::this_thread::sleep_for(1s);  // time for the stock worker to look at the queue again
  EXPECT_EQ(http.Get(newerRun).json.value("state", ""), "queued")
      << "a worker without the build leaves its runs";

  s.AddWorker({.verifier = other.script});
  const Json run = http.AwaitRun(sentNewer.json.at("id").get<std::int64_t>());
  ASSERT_EQ(run.value("state", ""), "verified") << run;
  EXPECT_EQ(run.at("score").get<int>(), newer.run.score);
  EXPECT_EQ(http.Board(1, 1, false).at("total").get<int>(), 2);
}

// The daily challenge is the same for everyone on a day, and taken like any other.
TEST(BoardsRun, TheDailyChallengeIsTodaysLevelShipAndSeed) {
  Service s;
  Client& http = s.Http();
  const Answer daily = http.Get("/v1/daily");
  ASSERT_EQ(daily.status, 200) << daily.body;
  EXPECT_EQ(http.Get("/v1/daily").body, daily.body);
  const int level = daily.json.at("level").get<int>();
  const int ship = daily.json.at("ship").get<int>();
  EXPECT_TRUE(level >= 1 && level <= 30) << daily.body;
  EXPECT_TRUE(ship >= 1 && ship <= 5) << daily.body;
  EXPECT_EQ(daily.json.at("date").get<std::string>().size(), 10u);

  const Player ada = http.NewPlayer("Ada");
  const Answer taken = http.Post("/v1/daily/challenge", "", "application/json",
                                 {{"Authorization", "Bearer " + ada.token}});
  ASSERT_EQ(taken.status, 201) << taken.body;
  EXPECT_EQ(taken.json.at("level"), daily.json.at("level"));
  EXPECT_EQ(taken.json.at("ship"), daily.json.at("ship"));
  EXPECT_EQ(taken.json.at("seed"), daily.json.at("seed"));
  EXPECT_EQ(http.Post("/v1/daily/challenge", "", "application/json").status, 401);
}

}  // namespace
}  // namespace sw::boards::e2e

// What a cheater sends: each forged or misdirected run is refused with its reason, at the door
// (nothing stored at all) or by the worker that plays it again (the run refused, its bytes
// dropped), and none of it reaches a board.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "boards/e2e/Boards.h"

namespace sw::boards::e2e {
namespace {

// A header's digest written over (false when the replay format carries none).
template <typename H>
bool SetDigest(H& header, const std::string& digest) {
  if constexpr (requires { header.digest; }) {
    header.digest = digest;
    return true;
  } else {
    return false;
  }
}

// This build's digest of a level and ship, as the game lists them for anyone.
std::string DigestOf(int level, int ship) {
  const Result r = sw::e2e::RunGame({"--digests"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::istringstream lines(r.out);
  int l = 0, s = 0;
  std::string digest;
  while (lines >> l >> s >> digest)
    if (l == level && s == ship) return digest;
  ADD_FAILURE() << "no digest for level " << level << " ship " << ship << ":\n" << r.out;
  return {};
}

// A header taken for another level or ship, its digest that one's: it passes for it.
Edit Relabel(int level, int ship) {
  const std::string digest = DigestOf(level, ship);
  return {.header = [=](replay::Header& h) {
    h.level = level;
    h.ship = ship;
    EXPECT_TRUE(SetDigest(h, digest));
  }};
}

struct Sending {
  std::string token;
  std::string challenge;  // its id as sent in X-Challenge
  std::string bytes;
};

struct Context {
  Service& service;
  Player mallory;
  Player ada;
  Client& Http() { return service.Http(); }
  Folder& Files() { return service.Files(); }
};

// Mallory's own challenge and the pilot's won run of it.
Sending Honest(Context& c) {
  const WonRun won = RecordWon(c.Http(), c.Files(), c.mallory);
  return {c.mallory.token, std::to_string(won.challenge.id), won.run.bytes};
}

// Mallory's challenge, and a run recorded with a seed of her own choosing.
Sending OtherSeed(Context& c, const Edit& edit = {}) {
  const Challenge ch = c.Http().NewChallenge(c.mallory);
  Recording rec = Record(c.Files(), 1, 1, ch.seed + 1);
  return {c.mallory.token, std::to_string(ch.id), Rewrite(rec.bytes, edit)};
}

Sending Edited(Context& c, const Edit& edit) {
  Sending s = Honest(c);
  const std::string before = s.bytes;
  s.bytes = Rewrite(s.bytes, edit);
  EXPECT_NE(s.bytes, before) << "the edit changed nothing";
  return s;
}

struct Attack {
  const char* name;
  std::function<Sending(Context&)> make;
  int status;          // at the door; 202 when only playing it again shows the fault
  std::string reason;  // the door's code, or how the worker's reason starts
};

const std::vector<Attack>& Attacks() {
  static const std::vector<Attack> attacks{
      {"a raised score (the trailer has no seal)",
       [](Context& c) {
         return Edited(c, {.trailer = [](replay::Trailer& t) { t.score += 500; }});
       },
       202, "differs"},
      {"an edited input (a second of the finger moved aside)",
       [](Context& c) {
         return Edited(c, {.input = [](std::uint64_t frame, InputFrame& in) {
                         if (frame < 1200 || frame > 1260) return;
                         for (PointerEvent& e : in.pointer) e.screen.x += 150;
                       }});
       },
       202, "differs"},
      {"a lost run (a ship left alone on the last level)",
       [](Context& c) {
         const Challenge ch = c.Http().NewChallenge(c.mallory, 30, 1);
         const Recording rec = Record(c.Files(), 30, 1, ch.seed, {}, false);
         EXPECT_EQ(rec.outcome, "lost");
         return Sending{c.mallory.token, std::to_string(ch.id), rec.bytes};
       },
       202, "lost"},
      {"a seed of its own choosing", [](Context& c) { return OtherSeed(c); }, 422, "wrong-seed"},
      {"the challenge's seed written over another's, resealed",
       [](Context& c) {
         const Challenge ch = c.Http().NewChallenge(c.mallory);
         const Recording rec = Record(c.Files(), 1, 1, ch.seed + 1);
         const std::uint64_t seed = ch.seed;
         return Sending{
             c.mallory.token, std::to_string(ch.id),
             Rewrite(rec.bytes, {.header = [seed](replay::Header& h) { h.seed = seed; }})};
       },
       422, "wrong-random"},
      {"another level in the header, resealed (its digest is level 1's)",
       [](Context& c) { return Edited(c, {.header = [](replay::Header& h) { h.level = 2; }}); },
       422, "unknown-digest"},
      {"another build's digest, resealed",
       [](Context& c) {
         return Edited(c, {.header = [](replay::Header& h) {
                         EXPECT_TRUE(SetDigest(h, "sw1-0123456789abcdef"));
                       }});
       },
       422, "unknown-digest"},
      {"another ship and its digest in the header, resealed",
       [](Context& c) { return Edited(c, Relabel(1, 2)); }, 422, "wrong-ship"},
      {"level 1's run passed off as level 2's for a level 2 challenge, resealed",
       [](Context& c) {
         const Challenge ch = c.Http().NewChallenge(c.mallory, 2, 1);
         const Recording rec = Record(c.Files(), 1, 1, ch.seed);
         return Sending{c.mallory.token, std::to_string(ch.id), Rewrite(rec.bytes, Relabel(2, 1))};
       },
       202, "differs"},
      {"not a replay",
       [](Context& c) {
         const Challenge ch = c.Http().NewChallenge(c.mallory);
         return Sending{c.mallory.token, std::to_string(ch.id), "a high score, honestly"};
       },
       400, "not-a-replay"},
      {"a body of 2 MiB",
       [](Context& c) {
         Sending s = Honest(c);
         s.bytes.resize(2u << 20, 'x');
         return s;
       },
       413, "too-big"},
      {"no token",
       [](Context& c) {
         Sending s = Honest(c);
         s.token.clear();
         return s;
       },
       401, "no-token"},
      {"a made-up token",
       [](Context& c) {
         Sending s = Honest(c);
         s.token = std::string(32, 'a');
         return s;
       },
       401, "bad-token"},
      {"another player's challenge",
       [](Context& c) {
         const WonRun won = RecordWon(c.Http(), c.Files(), c.ada);
         return Sending{c.mallory.token, std::to_string(won.challenge.id), won.run.bytes};
       },
       403, "not-yours"},
      {"a challenge nobody took",
       [](Context& c) {
         Sending s = Honest(c);
         s.challenge = "987654321";
         return s;
       },
       404, "no-challenge"},
  };
  return attacks;
}

TEST(BoardsAttack, EachForgedRunIsRefusedWithItsReasonAndNothingOfItIsKept) {
  Service s;
  Context c{s, s.Http().NewPlayer("Mallory"), s.Http().NewPlayer("Ada")};
  // The forger writes an unchanged run back byte for byte: what the edits change is all that
  // differs.
  const std::string honest = Honest(c).bytes;
  ASSERT_EQ(Rewrite(honest, {}), honest);
  for (const Attack& attack : Attacks()) {
    SCOPED_TRACE(attack.name);
    const Sending sending = attack.make(c);
    ASSERT_FALSE(sending.bytes.empty());
    const std::string runsBefore = s.Db().Query("SELECT count(*) FROM runs");
    const std::string replaysBefore = s.Db().Query("SELECT count(*) FROM replays");

    const Answer a = c.Http().Submit(sending.token, sending.challenge, sending.bytes);
    ASSERT_EQ(a.status, attack.status) << a.body;
    if (attack.status == 202) {
      const Json run = c.Http().AwaitRun(a.json.at("id").get<std::int64_t>());
      EXPECT_EQ(run.value("state", ""), "refused") << run;
      EXPECT_EQ(Text(run, "reason").rfind(attack.reason, 0), 0u) << run;
      EXPECT_TRUE(run.value("rank", Json()).is_null()) << run;
    } else {
      EXPECT_EQ(a.Reason(), attack.reason) << a.body;
      EXPECT_FALSE(a.json.value("error", "").empty()) << a.body;
      EXPECT_EQ(s.Db().Query("SELECT count(*) FROM runs"), runsBefore);
    }
    EXPECT_EQ(s.Db().Query("SELECT count(*) FROM replays"), replaysBefore);
    EXPECT_EQ(c.Http().Get("/v1/replays/" + Sha256Hex(sending.bytes)).status, 404);
  }
  // Every refusal is counted under its code.
  std::map<std::string, int> expected;
  for (const Attack& attack : Attacks()) ++expected[attack.reason];
  const std::string metrics = c.Http().Get("/metrics").body;
  for (const auto& [reason, count] : expected) {
    const std::string line = "starwake_boards_refusals_total{reason=\"" + reason + "\"} ";
    const auto at = metrics.find(line);
    ASSERT_NE(at, std::string::npos) << line << "\n" << metrics;
    EXPECT_EQ(std::stoi(metrics.substr(at + line.size())), count) << line;
  }
  for (int ship : {0, 1, 2})
    for (bool assisted : {false, true}) {
      const Json board = c.Http().Board(1, ship, assisted);
      EXPECT_EQ(board.at("total").get<int>(), 0) << board;
    }
  for (int level : {2, 30}) EXPECT_EQ(c.Http().Board(level, 0, false).at("total").get<int>(), 0);
}

// A challenge takes one run: of the same run sent eight times at once, one is queued and the
// others refused; sent again later, it is refused too, and the board keeps the one entry.
TEST(BoardsAttack, AChallengeTakesOneRunOnly) {
  Service s;
  Client& http = s.Http();
  const Player ada = http.NewPlayer("Ada");
  const WonRun won = RecordWon(http, s.Files(), ada);
  std::vector<Answer> answers(8);
  {
    std::vector<std::thread> senders;
    for (Answer& a : answers)
      senders.emplace_back(
          [&] { a = Client(http.Port()).Submit(ada, won.challenge, won.run.bytes); });
    for (std::thread& t : senders) t.join();
  }
  std::int64_t queued = 0;
  int refused = 0;
  for (const Answer& a : answers) {
    if (a.status == 202) {
      EXPECT_EQ(queued, 0) << "a second run queued: " << a.body;
      queued = a.json.at("id").get<std::int64_t>();
    } else {
      EXPECT_EQ(a.status, 409) << a.body;
      EXPECT_EQ(a.Reason(), "challenge-used") << a.body;
      ++refused;
    }
  }
  ASSERT_NE(queued, 0);
  EXPECT_EQ(refused, 7);
  EXPECT_EQ(http.AwaitRun(queued).value("state", ""), "verified");
  const Answer later = http.Submit(ada, won.challenge, won.run.bytes);
  EXPECT_EQ(later.status, 409) << later.body;
  EXPECT_EQ(later.Reason(), "challenge-used") << later.body;
  EXPECT_EQ(s.Db().Query("SELECT count(*) FROM runs"), "1");
  EXPECT_EQ(s.Db().Query("SELECT count(*) FROM replays"), "1");
  EXPECT_EQ(http.Board(1, 1, false).at("total").get<int>(), 1);
}

// A challenge lives as long as the service says; a run sent after it is refused.
TEST(BoardsAttack, AnExpiredChallengeIsRefused) {
  Service s({.challengeTtl = 1});
  Client& http = s.Http();
  const Player ada = http.NewPlayer("Ada");
  const WonRun won = RecordWon(http, s.Files(), ada);
  std::this_thread::sleep_for(2500ms);
  const Answer a = http.Submit(ada, won.challenge, won.run.bytes);
  EXPECT_EQ(a.status, 410) << a.body;
  EXPECT_EQ(a.Reason(), "challenge-expired") << a.body;
  EXPECT_EQ(s.Db().Query("SELECT count(*) FROM runs"), "0");
}

// A run of some seventy seconds cannot come back a moment after its challenge.
TEST(BoardsAttack, ARunSentSoonerThanItCouldBePlayedIsRefused) {
  Service s({.waitFactor = 1});
  Client& http = s.Http();
  const Player ada = http.NewPlayer("Ada");
  const WonRun won = RecordWon(http, s.Files(), ada);
  const Answer a = http.Submit(ada, won.challenge, won.run.bytes);
  EXPECT_EQ(a.status, 425) << a.body;
  EXPECT_EQ(a.Reason(), "too-soon") << a.body;
  EXPECT_EQ(s.Db().Query("SELECT count(*) FROM runs"), "0");
  EXPECT_EQ(http.Get("/v1/replays/" + Sha256Hex(won.run.bytes)).status, 404);
}

// Names are what the board shows: a few plain characters, never SQL or control characters.
TEST(BoardsAttack, PlayerNamesOutsideThePlainSetAreRefused) {
  Service s;
  Client& http = s.Http();
  const std::string bad[] = {"",
                             " Ada",
                             "Ada ",
                             "Robert'); DROP TABLE players;--",
                             "x' OR '1'='1",
                             "tab\there",
                             "new\nline",
                             std::string("nul\0byte", 8),
                             "\x1b[31mred",
                             "Zo\xc3\xab",
                             std::string(17, 'a')};
  for (const std::string& name : bad) {
    SCOPED_TRACE(Json(name).dump(-1, ' ', true, Json::error_handler_t::replace));
    const Answer a = http.NewPlayerAnswer(name);
    EXPECT_EQ(a.status, 400) << a.body;
    EXPECT_FALSE(a.json.value("error", "").empty()) << a.body;
  }
  EXPECT_EQ(s.Db().Query("SELECT count(*) FROM players"), "0");
  EXPECT_EQ(http.Post("/v1/players", "{not json", "application/json").status, 400);

  const Player ok = http.NewPlayer("Ada-1 O.K_");
  EXPECT_EQ(ok.name, "Ada-1 O.K_");
  EXPECT_EQ(http.NewPlayerAnswer("Ada-1 O.K_").status, 409);
  EXPECT_EQ(http.NewPlayer(std::string(16, 'z')).name, std::string(16, 'z'));
  EXPECT_EQ(s.Db().Query("SELECT count(*) FROM players"), "2");
  // Only the token's hash is kept, and no log line holds the token.
  EXPECT_EQ(s.Db().Query("SELECT count(*) FROM players WHERE encode(token_hash, 'hex') = '" +
                         ok.token + "' OR encode(token_hash, 'escape') LIKE '%" + ok.token + "%'"),
            "0");
  EXPECT_EQ(s.Api().Log().find(ok.token), std::string::npos);
}

}  // namespace
}  // namespace sw::boards::e2e

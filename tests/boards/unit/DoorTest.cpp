// The door: a run is queued only when its file is a replay of a build the boards verify, of the
// challenge's level, ship and seed from the seed's own start, sent by the challenge's player,
// once, in time, and no sooner than it can have been played.
#include <gtest/gtest.h>

#include <cstdio>

#include <functional>
#include <string>

#include "boards/Door.h"
#include "platform/Random.h"
#include "replay/Writer.h"

namespace sw::boards {
namespace {

constexpr std::int64_t kPlayer = 7;
constexpr std::int64_t kSeed = 123456;
constexpr std::uint64_t kFrames = 600;  // ten seconds of play

// A build's digest of a level and ship; `build` tells two builds apart.
std::string DigestOf(int level, int ship, char build = '0') {
  char text[24];
  std::snprintf(text, sizeof text, "sw1-%c%013d%02d", build, level, ship);
  return text;
}

Digests SomeDigests(char build = '0') {
  Digests d;
  for (int level = 1; level <= 30; ++level)
    for (int ship = 1; ship <= 5; ++ship) d[DigestOf(level, ship, build)] = {level, ship};
  return d;
}

replay::Header HeaderFor(int level, int ship, std::int64_t seed) {
  replay::Header h;
  h.game = "1.0.0";
  h.level = level;
  h.ship = ship;
  h.digest = DigestOf(level, ship);
  h.seed = static_cast<std::uint64_t>(seed);
  h.random = Random(h.seed).Save();
  h.date = 1798761600;
  return h;
}

std::string File(const replay::Header& header, std::uint64_t frames = kFrames) {
  replay::Writer w(header);
  for (std::uint64_t f = 0; f < frames; ++f) {
    w.Frame(InputFrame{});
    if ((f + 1) % replay::kCheckEvery == 0) w.Check(f);
  }
  return w.Finish({w.Frames(), replay::Outcome::Won, 1200});
}

// Made an hour ago, expiring in an hour, not yet used, the caller's.
ChallengeFacts Challenge() {
  ChallengeFacts c;
  c.player = kPlayer;
  c.level = 3;
  c.ship = 2;
  c.seed = kSeed;
  c.now = 1798761600;
  c.created = c.now - 3600;
  c.expires = c.now + 3600;
  return c;
}

struct Case {
  const char* what;
  std::function<void(replay::Header&)> header;
  std::function<void(std::string&)> bytes;
  std::function<void(ChallengeFacts&)> challenge;
  int status;
  const char* reason;
};

TEST(Door, RefusesEachFaultWithItsReason) {
  const auto none = [](auto&) {};
  const Case cases[] = {
      {"garbage", none, [](std::string& b) { b = "GET / HTTP/1.1\r\n\r\n"; }, none, 400,
       "not-a-replay"},
      {"empty", none, [](std::string& b) { b.clear(); }, none, 400, "not-a-replay"},
      {"only the mark", none, [](std::string& b) { b.resize(8); }, none, 400, "not-a-replay"},
      {"truncated", none, [](std::string& b) { b.resize(b.size() - 3); }, none, 400,
       "not-a-replay"},
      {"bytes after it", none, [](std::string& b) { b += "x"; }, none, 400, "not-a-replay"},
      {"another build", [](replay::Header& h) { h.digest = "sw1-ffffffffffffffff"; }, none,
       none, 422, "unknown-digest"},
      {"no digest", [](replay::Header& h) { h.digest.clear(); }, none, none, 422,
       "unknown-digest"},
      {"another level's digest", [](replay::Header& h) { h.digest = DigestOf(4, 2); },
       none, none, 422, "unknown-digest"},
      {"another level",
       [](replay::Header& h) {
         h.level = 4;
         h.digest = DigestOf(4, 2);
       },
       none, none, 422, "wrong-level"},
      {"another ship",
       [](replay::Header& h) {
         h.ship = 5;
         h.digest = DigestOf(3, 5);
       },
       none, none, 422, "wrong-ship"},
      {"another seed",
       [](replay::Header& h) {
         h.seed = kSeed + 1;
         h.random = Random(h.seed).Save();
       },
       none, none, 422, "wrong-seed"},
      {"a random state of its own", [](replay::Header& h) { h.random.state ^= 1; }, none, none,
       422, "wrong-random"},
      {"the seed's state drawn on", [](replay::Header& h) {
         Random r(h.seed);
         r.NextU32();
         h.random = r.Save();
       },
       none, none, 422, "wrong-random"},
      {"another player's", none, none, [](ChallengeFacts& c) { c.player = kPlayer + 1; }, 403,
       "not-yours"},
      {"used", none, none, [](ChallengeFacts& c) { c.used = true; }, 409, "challenge-used"},
      {"expired", none, none, [](ChallengeFacts& c) { c.expires = c.now; }, 410,
       "challenge-expired"},
      {"sooner than its play", none, none, [](ChallengeFacts& c) { c.created = c.now - 9.5; },
       425, "too-soon"},
  };
  const Digests digests = SomeDigests();
  for (const Case& c : cases) {
    replay::Header header = HeaderFor(3, 2, kSeed);
    if (c.header) c.header(header);
    std::string bytes = File(header);
    if (c.bytes) c.bytes(bytes);
    ChallengeFacts challenge = Challenge();
    if (c.challenge) c.challenge(challenge);
    const DoorAnswer answer = CheckRun(bytes, challenge, kPlayer, digests, 1.0);
    EXPECT_FALSE(answer.claim) << c.what;
    EXPECT_EQ(answer.refusal.status, c.status) << c.what;
    EXPECT_EQ(answer.refusal.reason, c.reason) << c.what;
    EXPECT_FALSE(answer.refusal.error.empty()) << c.what;
  }
}

TEST(Door, TakesTheRightRunWithItsClaim) {
  const std::string bytes = File(HeaderFor(3, 2, kSeed));
  const DoorAnswer answer = CheckRun(bytes, Challenge(), kPlayer, SomeDigests(), 1.0);
  ASSERT_TRUE(answer.claim) << answer.refusal.reason << ": " << answer.refusal.error;
  EXPECT_EQ(answer.claim->header.level, 3);
  EXPECT_EQ(answer.claim->header.ship, 2);
  EXPECT_EQ(answer.claim->trailer.frames, kFrames);
  EXPECT_EQ(answer.claim->digest, DigestOf(3, 2));
}

// Verifiers of two builds: a run of either ranks, each build's digest only for its own level and
// ship.
TEST(Door, TakesTheRunsOfEveryBuildItHasAVerifierFor) {
  Digests both = SomeDigests('0');
  both.merge(SomeDigests('1'));
  replay::Header second = HeaderFor(3, 2, kSeed);
  second.digest = DigestOf(3, 2, '1');
  EXPECT_TRUE(CheckRun(File(second), Challenge(), kPlayer, both, 1.0).claim);
  EXPECT_EQ(CheckRun(File(second), Challenge(), kPlayer, SomeDigests('0'), 1.0).refusal.reason,
            "unknown-digest");
  second.digest = DigestOf(3, 3, '1');
  EXPECT_EQ(CheckRun(File(second), Challenge(), kPlayer, both, 1.0).refusal.reason,
            "unknown-digest");
}

TEST(Door, TheWaitIsTheFactorTimesThePlay) {
  const std::string bytes = File(HeaderFor(3, 2, kSeed));  // ten seconds
  auto sentAfter = [&](double seconds, double factor) {
    ChallengeFacts c = Challenge();
    c.created = c.now - seconds;
    return CheckRun(bytes, c, kPlayer, SomeDigests(), factor).refusal.reason;
  };
  EXPECT_EQ(sentAfter(10, 1), "");
  EXPECT_EQ(sentAfter(9.9, 1), "too-soon");
  EXPECT_EQ(sentAfter(19.9, 2), "too-soon");
  EXPECT_EQ(sentAfter(20, 2), "");
  EXPECT_EQ(sentAfter(0, 0), "");
}

TEST(Door, DigestsAreReadFromTheGamesLines) {
  std::string error;
  const auto digests = ParseDigests("1 1 sw1-0011223344556677\n30 5 sw1-8899aabbccddeeff\n", error);
  ASSERT_TRUE(digests) << error;
  EXPECT_EQ(digests->size(), 2u);
  EXPECT_EQ(digests->at("sw1-8899aabbccddeeff"), std::pair(30, 5));
  for (const char* bad : {"", "1 1\n", "1 x sw1-00\n", "1 1 sw1-00 extra\n", "one"})
    EXPECT_FALSE(ParseDigests(bad, error)) << "'" << bad << "'";
}

}  // namespace
}  // namespace sw::boards

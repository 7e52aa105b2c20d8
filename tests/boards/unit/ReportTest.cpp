// The verifier's report, and the judgement made of it: only a run the game played as recorded
// to a win, as the run it was sent as, is verified.
#include <gtest/gtest.h>

#include <string>

#include "boards/Report.h"

namespace sw::boards {
namespace {

const std::string kGood =
    R"({"result":"verified","reason":"","level":1,"ship":2,"seed":77,"digest":"sw1-3e7ba55e628c1f03",)"
    R"("frames":4560,"outcome":"won","score":715,"life_lost":45.5,"slower":false,"continued":true})";

RunFacts SentRun() { return {1, 2, 77, "sw1-3e7ba55e628c1f03"}; }

TEST(Report, ReadsEveryField) {
  std::string error;
  const auto r = ParseReport("starwake: a log line first\n" + kGood + "\n", error);
  ASSERT_TRUE(r) << error;
  EXPECT_EQ(r->result, "verified");
  EXPECT_EQ(r->level, 1);
  EXPECT_EQ(r->ship, 2);
  EXPECT_EQ(r->seed, 77);
  EXPECT_EQ(r->digest, "sw1-3e7ba55e628c1f03");
  EXPECT_EQ(r->frames, 4560);
  EXPECT_EQ(r->outcome, "won");
  EXPECT_EQ(r->score, 715);
  EXPECT_DOUBLE_EQ(r->lifeLost, 45.5);
  EXPECT_FALSE(r->slower);
  EXPECT_TRUE(r->continued);
}

TEST(Report, RefusesAnythingElse) {
  auto without = [](const std::string& key) {
    const auto at = kGood.find("\"" + key + "\":");
    const auto end = kGood.find_first_of(",}", kGood.find(':', at) + 1);
    std::string s = kGood;
    s.erase(at, end - at + (s[end] == ',' ? 1 : 0));
    return s;
  };
  std::vector<std::string> bad = {
      "", "\n\n", "garbage", "{", "[1,2]", "null", R"({"result":"verified"})",
      std::string(R"({"result":"fine")") + kGood.substr(kGood.find(',')),
      R"({"result":"verified","reason":"","level":"1","ship":2,"seed":77,"digest":"d","frames":1,)"
      R"("outcome":"won","score":1,"life_lost":0,"slower":false,"continued":false})",
      R"({"result":"verified","reason":"","level":1,"ship":2,"seed":77,"digest":"d","frames":1,)"
      R"("outcome":"won","score":1,"life_lost":0,"slower":0,"continued":false})"};
  for (const char* key : {"result", "reason", "level", "ship", "seed", "digest", "frames",
                          "outcome", "score", "life_lost", "slower", "continued"})
    bad.push_back(without(key));
  for (const std::string& text : bad) {
    std::string error;
    EXPECT_FALSE(ParseReport(text, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(Report, OnlyAWinPlayedAsSentIsVerified) {
  std::string error;
  const Report good = *ParseReport(kGood, error);
  EXPECT_TRUE(Judge(good, SentRun()).verified);

  struct Case {
    const char* what;
    void (*change)(Report&);
    const char* reason;  // its start
  };
  const Case cases[] = {
      {"differs",
       [](Report& r) {
         r.result = "differs";
         r.reason = "frame 1380: the game's state differs";
       },
       "differs: frame 1380"},
      {"foreign", [](Report& r) { r.result = "foreign"; }, "foreign"},
      {"lost", [](Report& r) { r.outcome = "lost"; }, "lost"},
      {"unfinished", [](Report& r) { r.outcome = "unfinished"; }, "unfinished"},
      {"left", [](Report& r) { r.outcome = "left"; }, "left"},
      {"another level", [](Report& r) { r.level = 2; }, "mismatch"},
      {"another ship", [](Report& r) { r.ship = 1; }, "mismatch"},
      {"another seed", [](Report& r) { r.seed = 78; }, "mismatch"},
      {"another build", [](Report& r) { r.digest = "sw1-0000000000000000"; }, "mismatch"},
  };
  for (const Case& c : cases) {
    Report r = good;
    c.change(r);
    const Judgement j = Judge(r, SentRun());
    EXPECT_FALSE(j.verified) << c.what;
    EXPECT_EQ(j.reason.rfind(c.reason, 0), 0u) << c.what << ": " << j.reason;
  }
}

TEST(Report, ReasonCodesAreTheWordBeforeTheColon) {
  EXPECT_EQ(ReasonCode("differs: frame 10: hash"), "differs");
  EXPECT_EQ(ReasonCode("lost"), "lost");
  EXPECT_EQ(ReasonCode("verifier failed"), "verifier failed");
}

}  // namespace
}  // namespace sw::boards

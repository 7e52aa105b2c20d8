// The boards outbox: runs kept whole until the server has them, at most 32, the oldest dropped
// first; the waits between sends; which answers end a run's stay.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/BoardsOutbox.h"
#include "support/TempFolder.h"

namespace sw::boards {
namespace {

using namespace std::string_literals;

// Outboxes made in one test share a folder and the list of lines they report, so a second one can
// stand for a later launch.
class OutboxTest : public test::TempFolderTest {
 protected:
  std::filesystem::path Dir() const { return dir_ / "boards" / "outbox"; }
  // The callback holds this fixture, so an outbox must not outlive the test. Nothing here creates
  // the folder; that is left to the outbox.
  Outbox Make() {
    return Outbox(Dir(), [this](const std::string& line) { said_.push_back(line); });
  }
  std::vector<std::int64_t> Challenges(const Outbox& box) const {
    std::vector<std::int64_t> ids;
    for (const OutboxRun& r : box.Runs()) ids.push_back(r.challenge);
    return ids;
  }

  std::vector<std::string> said_;
};

TEST_F(OutboxTest, RunsAreKeptWholeInTheOrderTheyCameAndOutliveTheOutbox) {
  // The s suffix keeps the zero byte and what follows; as a plain literal the text would stop
  // after "a run". The two runs catch a save that ends at a zero or loses part of a longer
  // content.
  const std::string first(5000, '\x01'), second = "a run\0with a zero"s;
  {
    // The inner scope destroys this outbox before the next one is made, so the runs can reach it
    // only through the folder.
    Outbox box = Make();
    ASSERT_TRUE(box.Add(17, first));
    ASSERT_TRUE(box.Add(9, second));
  }
  // A later launch's outbox finds them.
  Outbox again = Make();
  const std::vector<OutboxRun> runs = again.Runs();
  ASSERT_EQ(runs.size(), 2u);
  // 17 before 9: the order is that of adding, not of the challenge numbers.
  EXPECT_EQ(runs[0].challenge, 17);
  EXPECT_EQ(runs[1].challenge, 9);
  std::string bytes;
  ASSERT_TRUE(again.Read(runs[0], bytes));
  EXPECT_EQ(bytes, first);
  ASSERT_TRUE(again.Read(runs[1], bytes));
  EXPECT_EQ(bytes, second);
  // Nothing half-written is left beside them, and the runs are the player's alone.
  std::size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(Dir())) {
    ++files;
    // The mask leaves the read, write and execute bits of owner, group and others, which must come
    // to 0600; special bits are not compared.
    EXPECT_EQ(std::filesystem::status(e).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
        << e.path();
  }
  EXPECT_EQ(files, 2u);
  EXPECT_TRUE(said_.empty());
}

TEST_F(OutboxTest, ASaveCutShortOrAForeignFileIsNoRun) {
  Outbox box = Make();
  ASSERT_TRUE(box.Add(3, "kept"));
  std::filesystem::path kept = box.Runs().front().file;
  // What a killed save leaves, and names that only look like runs.
  const std::vector<std::string> others = {
      kept.filename().string() + ".tmp", "00000000000000000009-c.swr", "x-c4.swr",
      "00000000000000000010-c-5.swr",    "notes.txt",                  "00000000000000000011-c0.swr"};
  // None of these may be listed: the kept run's name with .tmp after it, a name with no challenge
  // number, one with no leading number, challenges of -5 and 0, and a text file.
  for (const std::string& name : others)
    test::WriteText(Dir() / name, "junk");
  EXPECT_EQ(Challenges(box), std::vector<std::int64_t>{3});
}

TEST_F(OutboxTest, BeyondItsLimitTheOldestRunsAreDroppedEachWithOneLine) {
  Outbox box = Make();
  // With a limit of 32 this adds challenges 1 to 34, so 1 and 2 are dropped and 3 to 34 stay.
  for (std::int64_t c = 1; c <= static_cast<std::int64_t>(Outbox::kLimit) + 2; ++c)
    ASSERT_TRUE(box.Add(c, "run " + std::to_string(c)));
  const std::vector<std::int64_t> ids = Challenges(box);
  // Ends the test on a wrong count, since front and back need a list that is not empty.
  ASSERT_EQ(ids.size(), Outbox::kLimit);
  EXPECT_EQ(ids.front(), 3);
  EXPECT_EQ(ids.back(), static_cast<std::int64_t>(Outbox::kLimit) + 2);
  ASSERT_EQ(said_.size(), 2u);
  // The comma closes the number; without it "challenge 1" would also match challenge 10.
  EXPECT_NE(said_[0].find("challenge 1,"), std::string::npos) << said_[0];
  EXPECT_NE(said_[1].find("challenge 2,"), std::string::npos) << said_[1];
}

TEST_F(OutboxTest, ADroppedRunIsGoneAndTheRestStay) {
  Outbox box = Make();
  for (std::int64_t c : {5, 6, 7}) ASSERT_TRUE(box.Add(c, "run"));
  // Index 1 is challenge 6, the middle one, so both neighbours must survive.
  box.Drop(box.Runs()[1]);
  EXPECT_EQ(Challenges(box), (std::vector<std::int64_t>{5, 7}));
  // A new run still comes after the newest, not in the gap.
  ASSERT_TRUE(box.Add(8, "run"));
  EXPECT_EQ(Challenges(box), (std::vector<std::int64_t>{5, 7, 8}));
}

TEST_F(OutboxTest, AFolderThatCannotBeWrittenKeepsNothingAndSaysSo) {
  // A plain file takes the parent folder's name, so the outbox folder cannot be created whatever
  // rights the test runs with.
  test::WriteText(dir_ / "boards", "a file where the folder would be");
  Outbox box = Make();
  EXPECT_FALSE(box.Add(1, "run"));
  EXPECT_TRUE(box.Runs().empty());
  ASSERT_EQ(said_.size(), 1u);
  EXPECT_NE(said_[0].find("cannot be kept"), std::string::npos) << said_[0];
}

TEST(OutboxRetry, TheWaitDoublesFromTwoSecondsToFiveMinutesAtMost) {
  // Three failures give 2 to the power 3, 8 seconds; eight give 256; nine would give 512 and are
  // held to 300. No failure waits as long as one, and 40 would overflow a 32-bit doubling that is
  // not capped in time.
  const std::vector<std::pair<int, int>> cases = {{0, 2},   {1, 2},   {2, 4},   {3, 8},
                                                  {8, 256}, {9, 300}, {40, 300}};
  for (const auto& [failures, seconds] : cases)
    EXPECT_EQ(RetryDelay(failures).count(), seconds) << failures << " failures";
}

TEST(OutboxRetry, ARefusalIsFinalAndOnlyAnAnswerOfLaterIsTriedAgain) {
  // 408, 425 and 429 are the 4xx answers here that are tried again, along with the 5xx ones; 0,
  // which is no HTTP status, counts as a retry too.
  const std::vector<std::pair<int, SendVerdict>> cases = {
      {202, SendVerdict::Taken},   {400, SendVerdict::Refused}, {401, SendVerdict::Refused},
      {403, SendVerdict::Refused}, {404, SendVerdict::Refused}, {409, SendVerdict::Refused},
      {410, SendVerdict::Refused}, {413, SendVerdict::Refused}, {422, SendVerdict::Refused},
      {408, SendVerdict::Retry},   {425, SendVerdict::Retry},   {429, SendVerdict::Retry},
      {500, SendVerdict::Retry},   {503, SendVerdict::Retry},   {0, SendVerdict::Retry}};
  for (const auto& [status, verdict] : cases)
    EXPECT_EQ(JudgeSend(status), verdict) << "HTTP " << status;
}

}  // namespace
}  // namespace sw::boards

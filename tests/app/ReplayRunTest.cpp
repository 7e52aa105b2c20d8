// A recorded run checked again by the game itself: one changed byte of its input shows at the
// next check, named by its frame.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>

#include "app/BuildDigest.h"
#include "app/Game.h"
#include "replay/Reader.h"
#include "support/TempFolder.h"

namespace sw::test {
namespace {

namespace fs = std::filesystem;

// What the game says on stderr while `run` goes.
template <class F>
std::string Complaints(F&& run) {
  std::ostringstream err;
  std::streambuf* was = std::cerr.rdbuf(err.rdbuf());
  run();
  std::cerr.rdbuf(was);
  return err.str();
}

class ReplayRun : public TempFolderTest {};

// A level asked for by seed, as a boards server asks for it, starts from the state that seed
// gives, and names the build that plays it.
TEST_F(ReplayRun, ARunAskedForBySeedStartsAtThatSeedAndNamesItsBuild) {
  const fs::path file = dir_ / "run.swr";
  Options record;
  record.headless = true;
  record.level = 4;
  record.ship = 2;
  record.autoplay = true;
  record.seed = 987654321;
  record.seconds = 5;
  record.dataDir = dir_ / "data";
  record.record = file;
  std::ostringstream out;
  ASSERT_EQ(RunGame(record, out), 0);
  std::string error;
  const std::optional<replay::Header> h = replay::Reader::Peek(ReadText(file), error);
  ASSERT_TRUE(h) << error;
  EXPECT_EQ(h->seed, 987654321u);
  EXPECT_TRUE(replay::StartsAtSeed(*h));
  EXPECT_EQ(h->digest, BuildDigest(4, 2));
  EXPECT_TRUE(h->digest.starts_with("sw1-")) << h->digest;
  EXPECT_EQ(ForeignDigest(*h), "");
}

TEST_F(ReplayRun, AFlippedInputByteIsCaughtAtTheNextCheckWithItsFrame) {
  const fs::path file = dir_ / "run.swr";
  Options record;
  record.headless = true;
  record.level = 2;
  record.ship = 1;
  record.autoplay = true;
  record.seed = 3;
  record.dataDir = dir_ / "data";
  record.record = file;
  std::ostringstream out;
  ASSERT_EQ(RunGame(record, out), 0);
  const std::string bytes = ReadText(file);

  std::string error;
  const std::optional<replay::Reader> reader = replay::Reader::Open(bytes, error, STARWAKE_VERSION);
  ASSERT_TRUE(reader) << error;
  const std::uint64_t frames = reader->GetTrailer().frames;
  ASSERT_GT(frames, 1200u);
  // A move of the pilot's finger well inside the run whose x is written as a step from the last
  // value (a whole-pixel or a near one): a changed bit there moves the finger, nothing else.
  constexpr std::uint8_t kMove = 1, kStep = 14;
  std::optional<replay::Reader::EventPlace> target;
  std::size_t payload = 0;
  for (const replay::Reader::EventPlace& p : reader->Places()) {
    if (p.frame < 600 || p.frame + 200 > frames) continue;
    const auto first = static_cast<std::uint8_t>(bytes[p.offset]);
    std::uint8_t codes = 0;
    if (p.kind == kStep) {
      codes = first & 15;
      payload = p.offset + 1;
    } else if (p.kind == kMove && (first & 15) < 15) {
      codes = static_cast<std::uint8_t>(bytes[p.offset + 1]);
      payload = p.offset + 2;
    } else {
      continue;
    }
    if ((codes & 3) >= 2) {
      target = p;
      break;
    }
  }
  ASSERT_TRUE(target) << "no move of the finger to change";
  std::string damaged = bytes;
  damaged[payload] = static_cast<char>(damaged[payload] ^ 0x40);  // the varint goes on as it was
  const fs::path changed = dir_ / "changed.swr";
  WriteText(changed, damaged);

  // The event's frame is the (frame + 1)th played; the next check is at the next whole second.
  const std::uint64_t played = target->frame + 1;
  const std::uint64_t check = (played + replay::kCheckEvery - 1) / replay::kCheckEvery *
                              replay::kCheckEvery;
  Options verify;
  verify.verify = changed;
  verify.headless = true;
  int code = 0;
  const std::string said = Complaints([&] { code = RunGame(verify, out); });
  EXPECT_EQ(code, 1);
  EXPECT_EQ(said.rfind("starwake: --verify: '", 0), 0u) << said;
  EXPECT_NE(said.find(": frame " + std::to_string(check) + ": the game's state differs"),
            std::string::npos)
      << said << "(changed the input of frame " << played << ")";
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;

  // The untouched file still plays as recorded.
  Options again;
  again.verify = file;
  again.headless = true;
  EXPECT_EQ(Complaints([&] { code = RunGame(again, out); }), "");
  EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace sw::test

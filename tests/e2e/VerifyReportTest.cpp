// --verify for a machine: one JSON line that says what the game itself played, whatever the file
// claims, and --digests, the build digest of every level and ship.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "e2e/Run.h"

namespace sw::e2e {
namespace {

namespace fs = std::filesystem;

// The zip CRC-32, to seal a header again as a forger would: the seal proves nothing.
std::uint32_t Crc32(std::string_view bytes) {
  std::uint32_t crc = 0xffffffffu;
  for (const char c : bytes) {
    crc ^= static_cast<std::uint8_t>(c);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

struct Layout {
  std::size_t headerEnd;
  std::size_t digestAt;  // the digest's own bytes, past its length
  std::size_t digestSize;
};

Layout LayoutOf(const std::string& bytes) {
  std::size_t at = 8;
  Varint(bytes, at);  // the format
  const std::uint64_t size = Varint(bytes, at);
  Layout l{at + size, 0, 0};
  at += Varint(bytes, at);  // past the game's version
  l.digestSize = Varint(bytes, at);
  l.digestAt = at;
  return l;
}

std::string Resealed(std::string bytes) {
  const std::uint32_t seal = Crc32(std::string_view(bytes).substr(0, LayoutOf(bytes).headerEnd));
  for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + i] = static_cast<char>(seal >> (8 * i));
  return bytes;
}

// The same run with its trailer's score raised by `by` (the score is the trailer's last varint).
std::string WithScoreRaised(const std::string& bytes, int by) {
  std::size_t end = bytes.size() - 4;
  std::size_t start = end - 1;
  while (start > 0 && (static_cast<std::uint8_t>(bytes[start - 1]) & 0x80)) --start;
  std::size_t at = start;
  const std::uint64_t zigzag = Varint(bytes, at);
  const std::uint64_t raised = zigzag + 2 * static_cast<std::uint64_t>(by);
  std::string varint;
  for (std::uint64_t v = raised; v >= 0x80; v >>= 7)
    varint.push_back(static_cast<char>((v & 0x7f) | 0x80));
  varint.push_back(static_cast<char>(raised >> (7 * varint.size())));
  return bytes.substr(0, start) + varint + bytes.substr(end);
}

TEST(VerifyReport, SaysWhatTheGamePlayedNeverWhatTheFileClaims) {
  TempDir data;
  const fs::path file = data.Path() / "run.swr";
  const Result recorded =
      RunGame({"--headless", "--level", "2", "--ship", "1", "--seed", "8", "--autoplay",
               "--data-dir", data.String(), "--record", file.string(), "--report", "json"});
  ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
  const std::string good = Slurp(file);
  const std::string score = Field(recorded.out, "score");

  std::string otherBuild = good;
  const Layout l = LayoutOf(good);
  otherBuild[l.digestAt + l.digestSize - 1] ^= 1;  // a hex digit another build would have
  struct Case {
    const char* name;
    std::string bytes;
    int exit;
    std::string result;
    std::string said;  // in the reason
  };
  const Case cases[] = {
      {"as recorded", good, 0, "verified", ""},
      {"a raised score", WithScoreRaised(good, 1000), 1, "differs", "score"},
      {"another build's digest", Resealed(otherBuild), 2, "foreign", "built with digest"},
      {"not a replay", "Gem=40\n", 2, "unreadable", "not a replay"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path sent = data.Path() / "sent.swr";
    Spit(sent, c.bytes);
    const Result r = RunGame({"--verify", sent.string(), "--report", "json"});
    EXPECT_EQ(r.exitCode, c.exit) << r.err;
    ASSERT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    EXPECT_EQ(Field(r.out, "result"), c.result) << r.out;
    EXPECT_NE(Field(r.out, "reason").find(c.said), std::string::npos) << r.out;
    if (c.result == "verified" || c.result == "differs") {
      // What the game played: the recorded run's own score, not the file's raised claim.
      EXPECT_EQ(Field(r.out, "score"), score) << r.out;
      EXPECT_EQ(Field(r.out, "level"), "2");
      EXPECT_EQ(Field(r.out, "seed"), "8");
      EXPECT_EQ(Field(r.out, "outcome"), Field(recorded.out, "outcome"));
      EXPECT_EQ(Field(r.out, "life_lost"), Field(recorded.out, "life_lost"));
    }
    if (c.result == "verified") {
      // The run's own frames, as the plain verdict counts them.
      const Result plain = RunGame({"--verify", sent.string()});
      EXPECT_NE(plain.out.find(", " + Field(r.out, "frames") + " frames,"), std::string::npos)
          << plain.out << r.out;
    }
  }
}

// Every level and ship has a digest of its own, and a changed level file changes only its own.
TEST(VerifyReport, DigestsFollowTheLevelDataTheyPlay) {
  const Result shipped = RunGame({"--digests"});
  ASSERT_EQ(shipped.exitCode, 0) << shipped.err;
  std::istringstream lines(shipped.out);
  std::set<std::string> distinct;
  std::string level, ship, digest;
  int count = 0;
  while (lines >> level >> ship >> digest) {
    ++count;
    distinct.insert(digest);
  }
  EXPECT_EQ(count, 150);
  EXPECT_EQ(distinct.size(), 150u);

  TempDir assets;
  fs::copy(STARWAKE_SOURCE_ASSETS, assets.Path(), fs::copy_options::recursive);
  const fs::path seven = assets.Path() / "levels" / "level07.json";
  Spit(seven, Slurp(seven) + "\n");
  const Result changed = RunGame({"--digests"}, "STARWAKE_ASSETS=" + assets.String());
  ASSERT_EQ(changed.exitCode, 0) << changed.err;
  std::istringstream a(shipped.out), b(changed.out);
  std::string la, lb;
  while (std::getline(a, la) && std::getline(b, lb)) {
    const bool levelSeven = la.starts_with("7 ");
    EXPECT_EQ(la != lb, levelSeven) << la << " / " << lb;
  }
}

}  // namespace
}  // namespace sw::e2e

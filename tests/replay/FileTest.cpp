// The replay file: what goes in comes out bit for bit, frame by frame, and a file that is not a
// whole replay of this game is refused with one line naming the place.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "replay/Codec.h"
#include "replay/Reader.h"
#include "replay/Writer.h"

namespace sw::replay {
namespace {

using Kind = PointerEvent::Kind;
constexpr std::string_view kGame = "1.2.3";

Header SomeHeader(int level = 4) {
  Header h;
  h.game = std::string(kGame);
  h.digest = "sw1-00112233445566ff";
  h.level = level;
  h.ship = 3;
  h.seed = 0xfedcba9876543210ull;
  h.random = {0x0123456789abcdefull, 0x1111111111111111ull};
  h.date = 1700000000;
  h.width = 1080;
  h.height = 1920;
  h.timeScale = 0.75f;
  h.ads = ads::Fill::Fail;
  h.adOpen = true;
  h.stored = {{"SlowGame", 1}, {"FingerGap", 2}, {"Taught", 1}};
  return h;
}

std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// Every field, floats to the bit.
std::string Describe(const InputFrame& f) {
  std::ostringstream s;
  for (const PointerEvent& e : f.pointer)
    s << "p" << static_cast<int>(e.kind) << ":" << Bits(e.screen.x) << "," << Bits(e.screen.y)
      << " ";
  for (std::size_t i = 0; i < f.keys.size(); ++i) s << "k:" << f.keys.Name(i) << " ";
  for (std::size_t i = 0; i < f.held.size(); ++i) s << "h:" << f.held.Name(i) << " ";
  for (const PadState& p : f.pads) {
    s << "pad" << p.id << ":";
    for (float a : p.axes) s << Bits(a) << ",";
    s << " ";
  }
  for (int id : f.padsAdded) s << "+" << id << " ";
  for (int id : f.padsRemoved) s << "-" << id << " ";
  s << (f.focusLost ? "lost " : "") << (f.focusGained ? "gained " : "");
  return s.str();
}

// A frame as the game will read it back: a move that another pointer event follows in the same
// frame is left out.
InputFrame Seen(InputFrame f) {
  std::vector<PointerEvent> kept;
  for (std::size_t i = 0; i < f.pointer.size(); ++i)
    if (f.pointer[i].kind != Kind::Move || i + 1 == f.pointer.size()) kept.push_back(f.pointer[i]);
  f.pointer = kept;
  return f;
}

PadState Pad(int id, std::array<float, kPadAxes> axes) {
  PadState p;
  p.id = id;
  p.axes = axes;
  return p;
}

// Frames with every kind of input the game receives, and the frames in between that have none.
std::vector<InputFrame> EveryKindOfInput() {
  std::vector<InputFrame> frames(400);
  frames[0].pointer = {{Kind::Down, {540, 1800}}};
  for (int i = 1; i < 60; ++i)
    frames[static_cast<std::size_t>(i)].pointer = {{Kind::Move, {540.0f + i, 1800.0f - 2 * i}}};
  // Fractions, a value met before, negative and far points, a minus zero.
  frames[60].pointer = {{Kind::Move, {12.3456f, -0.0f}}, {Kind::Move, {541, 1798}},
                        {Kind::Up, {541, 1798}}};
  frames[61].pointer = {{Kind::Down, {-999999.5f, 1e-30f}}, {Kind::Move, {1.0f / 3, 2400}},
                        {Kind::Up, {545, 1790}}};
  frames[62].pointer = {{Kind::Down, {545, 1790}}, {Kind::Move, {999999, -3.5f}}};
  frames[63].pointer = {{Kind::Move, {999998, 1798}}, {Kind::Up, {999999, 1798}}};
  frames[70].keys = {Key::Escape};
  frames[71].keys = {Key::Left, Key::A, Key::LeftShift};
  for (std::size_t i = 71; i < 90; ++i) frames[i].held = {Key::Left, Key::LeftShift};
  for (std::size_t i = 90; i < 95; ++i) frames[i].held = {Key::LeftShift};
  frames[100].padsAdded = {7};
  for (std::size_t i = 100; i < 300; ++i) {
    const float t = static_cast<float>(i - 100) / 200.0f;
    frames[i].pads = {Pad(7, {PadAxisFromRaw(PadAxisToRaw(t)), -t / 3, 0, 0, 0, 0.25f})};
    if (i >= 120 && i < 140) frames[i].held = {Key::PadStart};
  }
  frames[120].keys = {Key::PadStart};
  frames[150].padsAdded = {9};
  for (std::size_t i = 150; i < 200; ++i)
    frames[i].pads.push_back(Pad(9, {-1, 1, 0.5f, -0.5f, 1, 0}));
  frames[200].padsRemoved = {9};
  frames[300].padsRemoved = {7};
  frames[310].focusLost = true;
  frames[311].focusGained = true;
  frames[312].focusLost = frames[312].focusGained = true;
  frames[399].pointer = {{Kind::Down, {1, 1}}};
  return frames;
}

std::string Record(const std::vector<InputFrame>& frames, const Header& header, Trailer trailer,
                   std::vector<std::uint64_t>* hashes = nullptr) {
  Writer w(header);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    w.Frame(frames[i]);
    if (i == 0) w.AdChanged(false);
    if (i == 250) w.AdChanged(true);
    if (w.Frames() % kCheckEvery == 0) {
      const std::uint64_t hash = 0x9e3779b97f4a7c15ull * w.Frames();
      w.Check(hash);
      if (hashes) hashes->push_back(hash);
    }
  }
  trailer.frames = w.Frames();
  return w.Finish(trailer);
}

std::string Damage(const std::string& what) {
  std::string error;
  EXPECT_FALSE(Reader::Open(what, error, kGame));
  return error;
}

TEST(ReplayFile, EveryInputComesBackFrameByFrameToTheBit) {
  const std::vector<InputFrame> frames = EveryKindOfInput();
  std::vector<std::uint64_t> hashes;
  const std::string bytes =
      Record(frames, SomeHeader(), {0, Outcome::Lost, -12345}, &hashes);
  std::string error;
  std::optional<Reader> r = Reader::Open(bytes, error, kGame);
  ASSERT_TRUE(r) << error;

  const Header& h = r->GetHeader();
  const Header want = SomeHeader();
  EXPECT_EQ(h.game, want.game);
  EXPECT_EQ(h.digest, want.digest);
  EXPECT_EQ(h.level, 4);
  EXPECT_EQ(h.ship, 3);
  EXPECT_EQ(h.seed, want.seed);
  EXPECT_EQ(h.random, want.random);
  EXPECT_EQ(h.date, want.date);
  EXPECT_EQ(h.width, 1080);
  EXPECT_EQ(h.height, 1920);
  EXPECT_EQ(Bits(h.timeScale), Bits(0.75f));
  EXPECT_EQ(h.ads, ads::Fill::Fail);
  EXPECT_TRUE(h.adOpen);
  EXPECT_EQ(h.stored, want.stored);
  EXPECT_EQ(r->GetTrailer().frames, frames.size());
  EXPECT_EQ(r->GetTrailer().outcome, Outcome::Lost);
  EXPECT_EQ(r->GetTrailer().score, -12345);

  InputFrame got;
  AfterFrame after;
  std::vector<std::uint64_t> checks;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i + 1));
    ASSERT_TRUE(r->Next(got, after));
    EXPECT_EQ(Describe(got), Describe(Seen(frames[i])));
    EXPECT_EQ(after.check.has_value(), (i + 1) % kCheckEvery == 0);
    if (after.check) checks.push_back(*after.check);
    const std::optional<bool> ad = i == 0     ? std::optional<bool>(false)
                                   : i == 250 ? std::optional<bool>(true)
                                              : std::nullopt;
    EXPECT_EQ(after.adOpen, ad);
  }
  EXPECT_FALSE(r->Next(got, after));
  EXPECT_EQ(checks, hashes);
}

// Where the header ends: past the mark, the format, the header's length and the header, read
// with the file's own cursor.
std::size_t HeaderEnd(const std::string& bytes) {
  codec::Cursor s(bytes);
  s.at = kMagic.size();
  std::uint64_t format = 0, size = 0;
  EXPECT_TRUE(s.Varint(format) && s.Varint(size)) << s.error;
  return s.at + static_cast<std::size_t>(size);
}

// Every frame a file gives back, as Describe tells it; none when it cannot be read.
std::vector<std::string> ReadBack(const std::string& bytes) {
  std::string error;
  std::optional<Reader> r = Reader::Open(bytes, error, kGame);
  EXPECT_TRUE(r) << error;
  std::vector<std::string> read;
  InputFrame got;
  AfterFrame after;
  while (r && r->Next(got, after)) read.push_back(Describe(got));
  return read;
}

std::vector<std::string> Described(const std::vector<InputFrame>& frames) {
  std::vector<std::string> described;
  for (const InputFrame& f : frames) described.push_back(Describe(f));
  return described;
}

// A run left at once has no frames; one that ends after a long wait on a panel has frames with
// nothing in them at its end.
TEST(ReplayFile, RunsWithoutEventsOrWithLongQuietEndsReadBack) {
  for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{5000}}) {
    SCOPED_TRACE(count);
    std::vector<InputFrame> frames(count);
    if (count > 0) frames[0].pointer = {{Kind::Down, {3, 4}}};
    const std::string bytes = Record(frames, SomeHeader(), {0, Outcome::Won, 7});
    EXPECT_EQ(ReadBack(bytes), Described(frames));
  }
}

// Three minutes of a finger on the glass in every frame: a mouse's whole pixels, a touch
// screen's fractions, and the pilot's few places.
TEST(ReplayFile, ThreeMinutesOfSteeringStayWellUnderAHundredKilobytes) {
  constexpr int kFrames = 3 * 60 * 60;
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> step(-6, 6);
  struct Case {
    const char* name;
    std::function<Vec2(Vec2)> next;
    std::size_t most;
  };
  const float pilotY = 2100.5f;
  const Case cases[] = {
      {"mouse", [&](Vec2 p) { return Vec2{std::round(p.x + step(rng)), std::round(p.y + step(rng))}; },
       40000},
      {"touch", [&](Vec2 p) { return Vec2{p.x + step(rng) * 0.37f, p.y + step(rng) * 0.41f}; },
       75000},
      {"pilot",
       [&](Vec2 p) {
         const int k = static_cast<int>(rng() % 8);
         return k < 5 ? p : Vec2{540.0f + 27.3f * static_cast<float>(rng() % 41) - 546, pilotY};
       },
       25000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<InputFrame> frames(kFrames);
    Vec2 at{540.25f, pilotY};
    frames[0].pointer = {{Kind::Down, at}};
    for (std::size_t i = 1; i < frames.size(); ++i) {
      at = c.next(at);
      frames[i].pointer = {{Kind::Move, at}};
    }
    const std::string bytes = Record(frames, SomeHeader(), {});
    EXPECT_LT(bytes.size(), c.most);
    EXPECT_EQ(ReadBack(bytes), Described(frames));
  }
}

// The header is sealed by the trailer; a level's header over another run is a damaged file.
std::string WithHeaderOf(const std::string& body, const std::string& head) {
  return head.substr(0, HeaderEnd(head)) + body.substr(HeaderEnd(body));
}

// Whatever the keyboard calls a key, the run it was pressed in can be read back.
TEST(ReplayFile, KeysFromAnyKeyboardReadBackAsTheGameSawThem) {
  std::vector<InputFrame> frames(3);
  HeldInput hold;
  for (const char* name : {"\xc3\x96", "", "\t", "Down"}) hold.KeyDown(name, frames[0]);
  hold.KeyDown(std::string(300, 'A'), frames[1]);
  for (InputFrame& f : frames) hold.Report(f);
  const std::string bytes = Record(frames, SomeHeader(), {0, Outcome::Won, 10});
  EXPECT_EQ(ReadBack(bytes), Described(frames));
}

// A frame holds what a player's hands can give in it; a file claiming more is refused.
TEST(ReplayFile, AFrameOfMoreEventsThanAnyPlayerIsRefused) {
  for (const std::size_t count : {codec::kMaxEventsInFrame, codec::kMaxEventsInFrame + 1}) {
    std::vector<InputFrame> frames(3);
    for (std::size_t i = 0; i < count; ++i) frames[1].keys.Add(Key::A);
    std::string error;
    const std::optional<Reader> r =
        Reader::Open(Record(frames, SomeHeader(), {0, Outcome::Won, 10}), error, kGame);
    if (count == codec::kMaxEventsInFrame) {
      EXPECT_TRUE(r) << error;
    } else {
      EXPECT_FALSE(r);
      EXPECT_NE(error.find("more than 1024 events in frame 2 at byte"), std::string::npos) << error;
    }
  }
}

TEST(ReplayFile, DamagedFilesAreRefusedWithOneLineNamingThePlace) {
  const std::vector<InputFrame> frames = EveryKindOfInput();
  const std::string good = Record(frames, SomeHeader(4), {0, Outcome::Won, 900});
  const std::string other = Record(frames, SomeHeader(5), {0, Outcome::Won, 900});
  auto withCount = [&](std::uint64_t count) {
    // The event count sits just after the header: rewritten as a longer varint.
    const std::string& bytes = good;
    const std::size_t at = HeaderEnd(bytes);
    std::size_t end = at;
    while (static_cast<std::uint8_t>(bytes[end]) & 0x80) ++end;
    std::string varint;
    codec::PutVarint(varint, count);
    return bytes.substr(0, at) + varint + bytes.substr(end + 1);
  };
  std::string futureVersion = good;
  futureVersion[kMagic.size()] = 3;
  std::string wrongMagic = good;
  wrongMagic[1] = 'X';
  std::string levelOutOfRange = good;
  // The level follows the game's version and the digest (each a length and its bytes).
  const std::size_t levelAt = kMagic.size() + 2 + 1 + kGame.size() + 1 + SomeHeader().digest.size();
  ASSERT_EQ(levelOutOfRange[levelAt], 4);
  levelOutOfRange[levelAt] = 31;
  std::string error;
  const std::optional<Reader> read = Reader::Open(good, error, kGame);
  ASSERT_TRUE(read) << error;
  std::string unknownKind = good;
  const std::size_t firstEvent = read->Places().front().offset;
  unknownKind[firstEvent] = static_cast<char>((unknownKind[firstEvent] & 0x0f) | 0xf0);

  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> says;  // words the line holds
  };
  const Case cases[] = {
      {"empty", "", {"not a replay"}},
      {"wrong magic", wrongMagic, {"not a replay"}},
      {"a settings file", "Gem=40\nLock=3\n", {"not a replay"}},
      {"future version", futureVersion, {"format 3", "newer"}},
      {"cut in the header", good.substr(0, 30), {"truncated"}},
      {"cut in the events", good.substr(0, good.size() / 2), {"truncated"}},
      {"cut in the trailer", good.substr(0, good.size() - 3), {"truncated"}},
      {"a level out of range", levelOutOfRange, {"level 31 out of range", "byte"}},
      {"another level's header", WithHeaderOf(good, other), {"header does not belong"}},
      {"a huge event count", withCount(1ull << 40), {"events claimed", "more than"}},
      {"too few events", withCount(3), {"at byte"}},
      {"bytes after the end", good + "x", {"after the end"}},
      {"an unknown event", unknownKind, {"event kind 15 unknown", "event 1 of"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string line = Damage(c.bytes);
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_FALSE(line.empty());
    for (const std::string& word : c.says) EXPECT_NE(line.find(word), std::string::npos) << line;
  }
  // Cut anywhere, it is refused, never read past its end.
  for (std::size_t cut = 0; cut < good.size(); cut += 7) {
    SCOPED_TRACE(cut);
    EXPECT_FALSE(Damage(good.substr(0, cut)).empty());
  }
}

TEST(ReplayFile, AnotherGameVersionIsRefusedByName) {
  const std::string bytes = Record(EveryKindOfInput(), SomeHeader(), {});
  std::string error;
  bool otherGame = false;
  EXPECT_FALSE(Reader::Open(bytes, error, "1.2.4", &otherGame));
  EXPECT_TRUE(otherGame);
  EXPECT_NE(error.find("recorded by starwake 1.2.3"), std::string::npos) << error;
  EXPECT_NE(error.find("this is starwake 1.2.4"), std::string::npos) << error;
  // The header alone is read by either.
  EXPECT_TRUE(Reader::Peek(bytes, error));
}

// The same run as the first format wrote it: no digest in its header, resealed.
std::string AsFirstFormat(const std::string& bytes) {
  codec::Cursor s(bytes);
  s.at = kMagic.size();
  std::uint64_t format = 0, size = 0;
  std::string game, digest;
  EXPECT_TRUE(s.Varint(format) && s.Varint(size)) << s.error;
  EXPECT_EQ(format, 2u);
  const std::size_t end = s.at + static_cast<std::size_t>(size);
  EXPECT_TRUE(s.String(game, 64, "game") && s.String(digest, 64, "digest", true)) << s.error;
  std::string header;
  codec::PutString(header, game);
  header += bytes.substr(s.at, end - s.at);
  std::string out(kMagic);
  codec::PutVarint(out, 1);
  codec::PutVarint(out, header.size());
  out += header;
  const std::uint32_t seal = Crc32(out);
  out += bytes.substr(end, bytes.size() - 4 - end);
  codec::PutFixed(out, seal, 4);
  return out;
}

// Runs kept before the build digest came still read and play: they name no digest.
TEST(ReplayFile, AFirstFormatRunReadsWithNoDigest) {
  const std::vector<InputFrame> frames = EveryKindOfInput();
  const std::string bytes = AsFirstFormat(Record(frames, SomeHeader(), {0, Outcome::Won, 77}));
  std::string error;
  std::optional<Reader> r = Reader::Open(bytes, error, kGame);
  ASSERT_TRUE(r) << error;
  EXPECT_EQ(r->GetHeader().digest, "");
  EXPECT_EQ(r->GetHeader().stored, SomeHeader().stored);
  EXPECT_EQ(r->GetTrailer().score, 77);
  EXPECT_EQ(ReadBack(bytes).size(), frames.size());
}

// A run made for a seed starts from the state that seed gives; any other state, even one a
// launch could reach later, is not that seed's.
TEST(ReplayFile, OnlyTheSeedsOwnStartingStateStartsAtTheSeed) {
  Random later(41);
  later.NextU32();
  const struct {
    std::uint64_t seed;
    Random::State state;
    bool starts;
  } cases[] = {
      {41, Random(41).Save(), true},
      {0, Random(0).Save(), true},
      {41, Random(42).Save(), false},
      {41, later.Save(), false},
  };
  for (const auto& c : cases) {
    Header h = SomeHeader();
    h.seed = c.seed;
    h.random = c.state;
    EXPECT_EQ(StartsAtSeed(h), c.starts) << c.seed;
  }
}

TEST(ReplayFile, EveryEventIsFoundWhereItStarts) {
  const std::vector<InputFrame> frames = EveryKindOfInput();
  const std::string bytes = Record(frames, SomeHeader(), {});
  std::string error;
  const std::optional<Reader> r = Reader::Open(bytes, error, kGame);
  ASSERT_TRUE(r) << error;
  const std::vector<Reader::EventPlace> places = r->Places();
  ASSERT_FALSE(places.empty());
  std::uint64_t frame = 0;
  std::size_t offset = 0;
  for (const Reader::EventPlace& p : places) {
    EXPECT_GE(p.frame, frame);
    EXPECT_GT(p.offset, offset);
    frame = p.frame;
    offset = p.offset;
  }
  EXPECT_EQ(places.front().frame, 0u);
  EXPECT_EQ(places.back().frame, frames.size() - 1);
}

}  // namespace
}  // namespace sw::replay

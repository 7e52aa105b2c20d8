#pragma once

// The replay file (docs/replay.md): one level's run as its input reached the game, frame by
// frame, with a check of the game's state every second, so that the run can be watched again and
// told apart from a game that no longer plays the same. What its header and trailer hold, shared
// by the writer and the reader.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/AdNetwork.h"
#include "platform/Random.h"

namespace sw::replay {

inline constexpr std::string_view kMagic{"SWRP\r\n\x1a\n", 8};
// Format 2 added the build digest; format 1 files still read, with none.
inline constexpr std::uint32_t kFormat = 2;
inline constexpr std::uint32_t kFirstDigestFormat = 2;
inline constexpr std::uint64_t kCheckEvery = 60;  // frames: a second of game time
// More than any header takes, mark and format included: enough to peek at one.
inline constexpr std::size_t kPeekBytes = 2048;
// A replay is kept whole in memory; a day of play fits well inside this.
inline constexpr std::size_t kMaxFileBytes = 64u << 20;

enum class Outcome : std::uint8_t { Unfinished = 0, Won = 1, Lost = 2, Left = 3 };
std::string_view OutcomeName(Outcome outcome);  // "unfinished", "won", "lost", "left"

// What the game was when the level's scene was built: all a new game needs to play it the same.
struct Header {
  std::string game;  // the game's version: another version is refused, never misplayed
  // What decides the game for this level and ship (app/BuildDigest.h); empty in format 1.
  std::string digest;
  int level = 1;
  int ship = 1;
  std::uint64_t seed = 0;  // the run's seed, for people; the random source is below
  Random::State random;
  std::uint64_t date = 0;  // seconds since 1970, UTC
  int width = 1080;        // the game's screen, in pixels
  int height = 2400;
  float timeScale = 1;
  ads::Fill ads = ads::Fill::Fill;
  bool adOpen = false;  // a full-screen ad held the game as the level began
  // The keys' focus over the menus as it came into the level (it lives across scenes): whether
  // it showed, the way held (0 none, 1 to 4 up, down, left, right), whether that way was used up,
  // and the frames until it would step again.
  bool focusShown = false;
  std::uint8_t focusWay = 0;
  bool focusBlocked = true;
  std::uint64_t focusStepIn = 0;
  // The stored keys that shape the level (the assists, the finger's gap, what the game has
  // taught, the levels won), by name.
  std::map<std::string, int, std::less<>> stored;
};

struct Trailer {
  std::uint64_t frames = 0;  // the frames of the run
  Outcome outcome = Outcome::Unfinished;
  std::int32_t score = 0;
};

// The stored keys a replay records, with the range each may take.
struct StoredKey {
  std::string_view key;
  int min;
  int max;
  int fallback;
};
const std::vector<StoredKey>& RecordedKeys();

// What comes with a frame besides its input, once the frame has run.
struct AfterFrame {
  std::optional<std::uint64_t> check;  // the state's hash after the frame
  std::optional<bool> adOpen;          // a full-screen ad opened (true) or closed after it
};

// Whether the header's random state is the one a launch with `--seed` of its seed starts its
// level from: a run made for a seed someone else chose, not a state of the recorder's choosing.
bool StartsAtSeed(const Header& header);

// CRC-32 (the zip one), for the header's seal in the trailer.
std::uint32_t Crc32(std::string_view bytes);

}  // namespace sw::replay

#pragma once

// The replay file (docs/replay.md): one level's run as its input reached the game, frame by
// frame, with a check of the game's state every second, so that the run can be watched again and
// told apart from a game that no longer plays the same.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ads/AdNetwork.h"
#include "platform/Input.h"
#include "platform/Random.h"

namespace sw::replay {

inline constexpr std::string_view kMagic{"SWRP\r\n\x1a\n", 8};
inline constexpr std::uint32_t kFormat = 1;
inline constexpr std::uint64_t kCheckEvery = 60;  // frames: a second of game time
// A replay is kept whole in memory; a day of play fits well inside this.
inline constexpr std::size_t kMaxFileBytes = 64u << 20;

enum class Outcome : std::uint8_t { Unfinished = 0, Won = 1, Lost = 2, Left = 3 };
std::string_view OutcomeName(Outcome outcome);  // "unfinished", "won", "lost", "left"

// What the game was when the level's scene was built: all a new game needs to play it the same.
struct Header {
  std::string game;  // the game's version: another version is refused, never misplayed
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

// Builds a replay frame by frame, as the game runs.
class Writer {
 public:
  explicit Writer(Header header);

  // The input of the next frame, as it reached the game. A pointer move that another pointer
  // event follows in the same frame changes nothing the game can see, and is left out.
  void Frame(const InputFrame& input);
  // After the frame just added.
  void AdChanged(bool open);
  void Check(std::uint64_t hash);

  std::uint64_t Frames() const { return frames_; }
  const Header& GetHeader() const { return header_; }
  // The whole file.
  std::string Finish(const Trailer& trailer) const;

 private:
  // Each axis of the pointer keeps the values it had lately, the last one first.
  struct Axis {
    std::vector<float> recent{0.0f};
  };
  void Begin(std::uint8_t kind);
  void Coordinate(Axis& axis, float value, std::uint8_t& code, std::string& payload);
  void Name(std::string_view name);
  void AxisValue(float value, float before);

  Header header_;
  std::string events_;
  std::uint64_t count_ = 0;
  std::uint64_t frames_ = 0;     // frames added
  std::uint64_t lastFrame_ = 0;  // of the last event
  Axis x_, y_;
  std::map<std::string, std::uint32_t, std::less<>> names_;
  KeyList held_;
  std::vector<PadState> pads_;
};

// Reads a replay back. Open checks the whole file first, so a damaged one is refused before a
// frame is played; then Next gives the frames in order.
class Reader;
// A replay file read and checked whole: nothing, with `error` one line, when it cannot be read
// or is not a replay this game can play.
std::optional<Reader> Load(const std::filesystem::path& file, std::string& error,
                           std::string_view gameVersion);

class Reader {
 public:
  struct Stream;
  // Nothing, with `error` one line naming the fault and its place, for a file that is not a
  // replay this game can play: another game version is refused by name (`error` then says so;
  // `otherGame` is set).
  static std::optional<Reader> Open(std::string bytes, std::string& error,
                                    std::string_view gameVersion, bool* otherGame = nullptr);
  // Only the header: enough to tell a level's replay without reading it all.
  static std::optional<Header> Peek(std::string_view bytes, std::string& error);

  const Header& GetHeader() const { return header_; }
  const Trailer& GetTrailer() const { return trailer_; }
  // The next frame's input and what comes after it; false once every frame has been given.
  bool Next(InputFrame& input, AfterFrame& after);
  std::uint64_t Frame() const { return frame_; }  // frames given so far
  // Where each event starts in the file, for tests that damage one.
  struct EventPlace {
    std::size_t offset;
    std::uint64_t frame;
    std::uint8_t kind;
  };
  std::vector<EventPlace> Places() const;

 private:
  explicit Reader(std::string bytes) : bytes_(std::move(bytes)) {}
  // One frame's events from the stream: false, with `error`, on damage.
  bool ReadFrame(Stream& s, InputFrame& input, AfterFrame& after, std::string& error,
                 std::vector<EventPlace>* places);
  // Every event from the first, frame after frame, as the game will read them.
  bool ReadAll(Stream& s, std::string& error, std::vector<EventPlace>* places);
  void Rewind();

  std::string bytes_;
  Header header_;
  Trailer trailer_;
  std::size_t eventsAt_ = 0;  // the first event
  std::uint64_t count_ = 0;
  // The decoding state, as the writer had it.
  struct State {
    std::size_t at = 0;
    std::uint64_t read = 0;  // events read
    std::uint64_t eventFrame = 0;
    // The next event's head has been read (its kind, its frame): its body starts at `at`.
    bool pendingEvent = false;
    std::uint8_t kind = 0;
    std::uint8_t codes = 0;  // a pointer step's, from its first byte
    std::size_t eventAt = 0;
    std::array<std::vector<float>, 2> recent{std::vector<float>{0.0f}, std::vector<float>{0.0f}};
    std::vector<std::string> names;
    KeyList held;
    std::vector<PadState> pads;
  };
  State state_;
  std::uint64_t frame_ = 0;
};

// CRC-32 (the zip one), for the header's seal in the trailer.
std::uint32_t Crc32(std::string_view bytes);

}  // namespace sw::replay

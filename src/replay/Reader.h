#pragma once

// Reads a replay file (docs/replay.md) back, checked whole before a frame is played.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Input.h"
#include "replay/Codec.h"
#include "replay/EventReader.h"
#include "replay/Format.h"

namespace sw::replay {

// Reads a replay back. Open checks the whole file first, so a damaged one is refused before a
// frame is played; then Next gives the frames in order.
class Reader;
// A replay file read and checked whole: nothing, with `error` one line, when it cannot be read
// or is not a replay this game can play.
std::optional<Reader> Load(const std::filesystem::path& file, std::string& error,
                           std::string_view gameVersion);

class Reader {
 public:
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
  using EventPlace = replay::EventPlace;
  std::vector<EventPlace> Places() const;

 private:
  explicit Reader(std::string bytes) : bytes_(std::move(bytes)) {}
  // What follows the header: the events and the trailer, checked against the header's seal.
  bool ReadBody(codec::Cursor& s);
  // Every event from the first, frame after frame, as the game will read them.
  bool ReadAll(codec::Cursor& s, std::vector<EventPlace>* places);
  void Rewind();

  std::string bytes_;
  Header header_;
  Trailer trailer_;
  std::size_t eventsAt_ = 0;  // the first event
  std::uint64_t count_ = 0;
  EventReader events_;
  std::uint64_t frame_ = 0;
};

}  // namespace sw::replay

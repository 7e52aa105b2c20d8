#pragma once

// Writes a level's run as a replay file (docs/replay.md), frame by frame as the game runs.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/Input.h"
#include "replay/Format.h"

namespace sw::replay {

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

}  // namespace sw::replay

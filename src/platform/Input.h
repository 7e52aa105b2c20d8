#pragma once

#include <string>
#include <vector>

#include "platform/Math.h"

namespace sw {

struct PointerEvent {
  enum class Kind { Down, Move, Up };
  Kind kind;
  Vec2 screen;  // pixels, origin top left
};

// What a backend gathered for one logic frame.
struct InputFrame {
  std::vector<PointerEvent> pointer;
  std::vector<std::string> keys;  // key names pressed this frame ("Escape", "F11", "A", ...)
  bool focusLost = false;
  bool focusGained = false;
  bool quit = false;

  void Clear() { *this = InputFrame(); }
};

}  // namespace sw

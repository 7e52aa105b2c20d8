#pragma once

#include <string>

#include "platform/Handle.h"

namespace sw {

// What the game asked of the speakers during one frame; a backend with sound plays it out.
struct AudioCommand {
  enum class Kind { Play, Stop, Pitch };
  Kind kind;
  ObjectId source;
  std::string clip;
  bool loop = false;
  float volume = 1;
  float pitch = 1;
  int section = 0;  // where a song begins
};

}  // namespace sw

#pragma once

// The replays kept of each level, as the menus see them: the room that records and plays runs
// stands above the menus, which know it only through this. The launch sets it on the manager.

#include <string>
#include <string_view>

namespace sw {

class ReplayShelf {
 public:
  virtual ~ReplayShelf() = default;
  // Whether the level's best run is kept, in a form this game can play.
  virtual bool HasBest(int level) const = 0;
  // Plays the level's best run from the next frame; at its end the records panel comes back.
  virtual void WatchBest(int level) = 0;
  // Whether a replay brought from another copy (an import) is one kept here as replays/`name`;
  // when not, `why` says so. A shelf that cannot tell takes none.
  virtual bool Keeps(std::string_view /*name*/, std::string_view /*bytes*/,
                     std::string& why) const {
    why = "no replays are kept here";
    return false;
  }
};

}  // namespace sw

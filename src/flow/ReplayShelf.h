#pragma once

// The replays kept of each level, as the menus see them: the room that records and plays runs
// stands above the menus, which know it only through this. The launch sets it on the manager.

namespace sw {

class ReplayShelf {
 public:
  virtual ~ReplayShelf() = default;
  // Whether the level's best run is kept, in a form this game can play.
  virtual bool HasBest(int level) const = 0;
  // Plays the level's best run from the next frame; at its end the records panel comes back.
  virtual void WatchBest(int level) = 0;
};

}  // namespace sw

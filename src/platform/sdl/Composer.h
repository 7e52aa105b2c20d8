#pragma once

// The composer: a frame's draws made on SDL's software renderer, leaving out what the picture
// does not show, with the pixels the plain draws would have given.

#include <SDL.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/sdl/DrawList.h"
#include "platform/sdl/Owners.h"

namespace sw::sdl {

// Works out, from the draws alone, where each one lands on screen as the software renderer
// lands it (rounded toward zero) and what later draws cover opaquely. A draw off screen or
// wholly covered is not made; one partly so is cut to the part that shows, before any scaling:
// a stretched picture's part is stretched once, pixel for pixel as SDL would pick them, and kept
// while frames show it. The clear is left out where opaque draws cover the screen.
class Composer {
 public:
  explicit Composer(SDL_Renderer* renderer) : renderer_(renderer) {}
  Composer(const Composer&) = delete;
  Composer& operator=(const Composer&) = delete;

  // Makes the list's draws on a w x h screen. A renderer that scales, offsets or clips its
  // output gets the draws as they are.
  void Render(const DrawList& list, int w, int h);

  // What the last Render did.
  struct Counts {
    int made = 0;       // draws made
    int cut = 0;        // of them, cut to the part that shows
    int stretched = 0;  // parts stretched anew
    bool cleared = false;
  };
  const Counts& Last() const { return counts_; }
  std::size_t PartCount() const { return parts_.size(); }

 private:
  // One draw's place: the pixels it can touch, and the part of them that still shows.
  struct Place {
    SDL_Rect box{};
    SDL_Rect shown{};
    SDL_Rect src{};   // a copy's source, inside its texture
    bool copy = false;
    bool turned = false;
    bool scaled = false;
    bool covers = false;  // paints all of its box, whatever lies under it
    bool drawn = true;    // false when SDL itself would draw nothing
  };
  Place Locate(const DrawList::Op& op, int w, int h) const;
  void Make(const DrawList::Op& op, const Place& place, bool opaque);
  // The texture of `part` of a copy's stretched picture, made once and kept while it is shown.
  SDL_Texture* StretchedPart(const DrawList::Op& op, const Place& place, const SDL_Rect& part);

  struct PartKey {
    std::uint64_t key;
    SDL_Rect src;
    int w, h;
    SDL_Rect part;
    bool operator==(const PartKey& o) const;
  };
  struct PartHash {
    std::size_t operator()(const PartKey& k) const;
  };
  struct Part {
    TexturePtr texture;
    std::uint64_t used;
  };

  SDL_Renderer* renderer_;
  SDL_Rect screen_{};
  std::uint64_t frame_ = 0;
  std::vector<Place> places_;  // kept between frames so it is not reallocated
  std::unordered_map<PartKey, Part, PartHash> parts_;
  Counts counts_;
};

}  // namespace sw::sdl

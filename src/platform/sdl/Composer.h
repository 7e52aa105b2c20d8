#pragma once

// The composer: a frame's draws made on SDL's software renderer, leaving out what the picture
// does not show, with the pixels the plain draws would have given (but for blending's rounding,
// which differs between SDL's blitters).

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
  // Opaque parts are made in `opaqueFormat` (the screen's, so copying them is a plain copy);
  // unknown: in their picture's.
  Composer(SDL_Renderer* renderer, Uint32 opaqueFormat)
      : renderer_(renderer), opaqueFormat_(opaqueFormat) {}
  Composer(const Composer&) = delete;
  Composer& operator=(const Composer&) = delete;

  // Makes the list's draws on a w x h screen. A renderer that scales, offsets or clips its
  // output gets the draws as they are. What the screen holds from the last frame is drawn
  // over: a part that would show the same is left as it is.
  void Render(const DrawList& list, int w, int h);
  // What the screen holds is not the last frame any more (the window's surface was made anew):
  // the next frame draws all of it.
  void Forget() { kept_.valid = false; }

  // What the last Render did.
  struct Counts {
    int made = 0;       // draws made
    int cut = 0;        // of them, cut to the part that shows
    int stretched = 0;  // parts stretched anew
    int kept = 0;       // covers' parts left as the last frame drew them
    int restored = 0;   // pieces of the first draw made again where later ones showed
    bool cleared = false;
  };
  const Counts& Last() const { return counts_; }

 private:
  // One draw's place: the pixels it can touch, and the part of them that still shows.
  struct Place {
    SDL_Rect box{};
    SDL_Rect shown{};
    SDL_Rect src{};  // a copy's source, inside its texture
    bool copy = false;
    bool turned = false;
    bool scaled = false;
    bool covers = false;  // paints all of its box, whatever lies under it
    bool drawn = true;    // false when SDL itself would draw nothing
    // It can be cut to any part exactly; else it is drawn whole, on all of its box on screen.
    bool cuttable = true;
  };
  // Where a draw paints when made.
  SDL_Rect Painted(const Place& place) const;
  Place Locate(const DrawList::Op& op, int w, int h) const;
  // A frame's passes over its places, in this order once each draw is located. Which part of
  // each draw shows, and whether any of the clear does.
  void Cover();
  // Keeps in `next_` what this frame shows, for the next one; returns the first draw made.
  std::size_t Remember(const std::vector<DrawList::Op>& ops);
  // Leaves out the covers' parts that show what they showed in the last frame.
  void KeepUnchanged();
  // Clears where needed and makes the draws that show.
  void Draw(const std::vector<DrawList::Op>& ops, std::size_t first);
  void Make(const DrawList::Op& op, const Place& place, bool opaque);
  // The first draw made again only where the last frame's later draws showed.
  // Sorts `rects` as it goes.
  void Restore(const DrawList::Op& op, const Place& place, std::vector<SDL_Rect>& rects);
  // The texture of `part` of a copy's stretched picture, made once and kept while it is shown.
  SDL_Texture* StretchedPart(const DrawList::Op& op, const Place& place, const SDL_Rect& part,
                             bool opaque);

  struct PartKey {
    std::uint64_t key;
    SDL_Rect src;
    int w, h;
    SDL_Rect part;
    bool opaque;  // made in the screen's format, for copies that do not blend
    bool operator==(const PartKey& o) const;
  };
  struct PartHash {
    std::size_t operator()(const PartKey& k) const;
  };
  struct Part {
    TexturePtr texture;
    std::uint64_t used;
  };

  // A cover's part, and a hash of the cover and of every draw on it, with where.
  struct Region {
    SDL_Rect rect;
    std::uint64_t draws;
  };
  // What the screen holds after a frame.
  struct Kept {
    bool valid = false;  // the screen holds it
    int w = 0, h = 0;
    bool cleared = false;
    std::uint64_t base = 0;         // the first draw
    bool hasBase = false;           // the first draw is an unscaled opaque copy, made again in part
    std::vector<SDL_Rect> touched;  // where the draws after it show
    std::vector<Region> regions;
  };

  SDL_Renderer* renderer_;
  Uint32 opaqueFormat_;
  Kept kept_;
  Kept next_;  // what this frame leaves, swapped for `kept_` at its end
  SDL_BlendMode fillBlend_ = SDL_BLENDMODE_BLEND;  // the renderer's, for fills
  SDL_Rect screen_{};
  std::uint64_t frame_ = 0;
  // Kept between frames so they are not reallocated.
  std::vector<Place> places_;
  std::vector<std::uint64_t> hashes_;
  std::vector<SDL_Rect> covers_;
  std::vector<std::size_t> owners_;  // the cover of each region
  std::unordered_map<PartKey, Part, PartHash> parts_;
  // Stretches drawn scaled, by the frame that last did: one drawn again is stretched once.
  std::unordered_map<PartKey, std::uint64_t, PartHash> scaled_;
  Counts counts_;
};

}  // namespace sw::sdl

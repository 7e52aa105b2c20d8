#pragma once

// The draw list: one frame's draws, gathered before any is made, so that a hash of them tells
// whether the picture changed at all, and what is on screen already need not be drawn again.

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace sw::sdl {

// Names a picture a draw copies: which sprite at which size, which text at which size. Equal
// keys, equal pixels; the list hashes keys, never the textures behind them.
std::uint64_t KeyOf(const std::string& name, int a, int b);

// The colour the screen is cleared to before a frame's draws.
inline constexpr SDL_Color kClearColor{4, 6, 18, 255};

class DrawList {
 public:
  // One draw of a frame. `key` names the picture copied.
  struct Op {
    enum class Kind : std::uint8_t { Copy, Fill, Outline } kind = Kind::Copy;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    bool whole = true;  // the whole texture, else `src`
    bool ex = false;    // turned or flipped
    SDL_Color color{255, 255, 255, 255};
    SDL_Texture* texture = nullptr;
    std::uint64_t key = 0;
    // The texture's own pixels, when kept: a part of it can then be stretched on its own.
    const SDL_Surface* pixels = nullptr;
    bool opaque = false;  // the copied part of the texture is opaque all over
    SDL_Rect src{};
    SDL_FRect dst{};
    double angle = 0;
  };

  void Clear() { ops_.clear(); }
  std::size_t Size() const { return ops_.size(); }
  const std::vector<Op>& Ops() const { return ops_; }

  Op& Copy(SDL_Texture* t, std::uint64_t key, const SDL_FRect& dst, SDL_Color color,
           SDL_BlendMode blend = SDL_BLENDMODE_BLEND, const SDL_Rect* src = nullptr);
  // A copy turned by `angle` degrees clockwise and flipped.
  Op& CopyTurned(SDL_Texture* t, std::uint64_t key, const SDL_FRect& dst, SDL_Color color,
                 SDL_BlendMode blend, double angle, SDL_RendererFlip flip);
  void Fill(Op::Kind kind, const SDL_FRect& rect, SDL_Color color);

  // Of every field a draw is made from, on a screen of w x h: equal hashes, equal pictures.
  std::uint64_t Hash(int w, int h) const;
  // Of one draw: equal hashes, equal pixels where it lands on the same pixels under it.
  static std::uint64_t Hash(const Op& op);
  // Clears the screen and makes every draw, in order, as it was gathered.
  void Render(SDL_Renderer* renderer) const;

 private:
  std::vector<Op> ops_;
};

}  // namespace sw::sdl

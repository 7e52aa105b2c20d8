// The draw list: gathering a frame's draws, hashing them, and making them.
#include "platform/sdl/DrawList.h"

#include "platform/Hash.h"

namespace sw::sdl {
namespace {

// Field by field: a hash of the values, not of how SDL lays them out.
void Add(Hasher& hash, const SDL_Color& c) {
  hash.Add(c.r).Add(c.g).Add(c.b).Add(c.a);
}

void Add(Hasher& hash, const SDL_Rect& r) {
  hash.Add(r.x).Add(r.y).Add(r.w).Add(r.h);
}

void Add(Hasher& hash, const SDL_FRect& r) {
  hash.Add(r.x).Add(r.y).Add(r.w).Add(r.h);
}

// Every field a draw is made from, in a running hash.
void AddOp(Hasher& hash, const DrawList::Op& op) {
  // The texture, pixels and opaque fields stay out: the key stands for the picture, so a texture
  // made anew under the same key leaves the hash as it was.
  hash.Add(op.kind);
  hash.Add(op.blend);
  hash.Add(op.flip);
  hash.Add(op.whole);
  hash.Add(op.ex);
  Add(hash, op.color);
  hash.Add(op.key);
  if (!op.whole) Add(hash, op.src);
  Add(hash, op.dst);
  if (op.ex) hash.Add(op.angle);
}

}  // namespace

std::uint64_t KeyOf(const std::string& name, int a, int b) {
  return Hasher().Add(name).Add(a).Add(b).Value();
}

DrawList::Op& DrawList::Copy(SDL_Texture* t, std::uint64_t key, const SDL_FRect& dst,
                             SDL_Color color, SDL_BlendMode blend, const SDL_Rect* src) {
  // The returned reference points into ops_, so further fields such as pixels must be set through
  // it before the next draw is gathered: growing the vector can move every Op.
  Op& op = ops_.emplace_back();
  op.texture = t;
  op.key = key;
  op.dst = dst;
  op.color = color;
  op.blend = blend;
  // Without a src, whole stays true and Render passes SDL a null source, which means the entire
  // texture.
  if (src) {
    op.whole = false;
    op.src = *src;
  }
  return op;
}

DrawList::Op& DrawList::CopyTurned(SDL_Texture* t, std::uint64_t key, const SDL_FRect& dst,
                                   SDL_Color color, SDL_BlendMode blend, double angle,
                                   SDL_RendererFlip flip) {
  Op& op = Copy(t, key, dst, color, blend);
  // Render looks at angle and flip only when ex is set.
  op.ex = true;
  op.angle = angle;
  op.flip = flip;
  return op;
}

// Serves outlines as well as fills. Render does not apply the Op's blend to either: the renderer's
// own draw blend mode decides how they mix.
void DrawList::Fill(Op::Kind kind, const SDL_FRect& rect, SDL_Color color) {
  Op& op = ops_.emplace_back();
  op.kind = kind;
  op.dst = rect;
  op.color = color;
}

std::uint64_t DrawList::Hash(int w, int h) const {
  Hasher hash;
  hash.Add(w);
  hash.Add(h);
  for (const Op& op : ops_) AddOp(hash, op);
  return hash.Value();
}

std::uint64_t DrawList::Hash(const Op& op) {
  Hasher hash;
  AddOp(hash, op);
  return hash.Value();
}

void DrawList::Render(SDL_Renderer* renderer) const {
  SDL_SetRenderDrawColor(renderer, kClearColor.r, kClearColor.g, kClearColor.b, kClearColor.a);
  SDL_RenderClear(renderer);
  for (const Op& op : ops_) {
    if (op.kind != Op::Kind::Copy) {
      SDL_SetRenderDrawColor(renderer, op.color.r, op.color.g, op.color.b, op.color.a);
      if (op.kind == Op::Kind::Fill)
        SDL_RenderFillRectF(renderer, &op.dst);
      else
        SDL_RenderDrawRectF(renderer, &op.dst);
      continue;
    }
    // Blend, colour and alpha are state that stays on the texture, so they are set for each copy:
    // one texture may be drawn red and then white in the same frame.
    SDL_SetTextureBlendMode(op.texture, op.blend);
    SDL_SetTextureColorMod(op.texture, op.color.r, op.color.g, op.color.b);
    SDL_SetTextureAlphaMod(op.texture, op.color.a);
    const SDL_Rect* src = op.whole ? nullptr : &op.src;
    // The null centre turns the picture about the middle of dst.
    if (op.ex)
      SDL_RenderCopyExF(renderer, op.texture, src, &op.dst, op.angle, nullptr, op.flip);
    else
      SDL_RenderCopyF(renderer, op.texture, src, &op.dst);
  }
}

}  // namespace sw::sdl

// The composer: where each draw lands, what covers it, and the draws made for what shows.
#include "platform/sdl/Composer.h"

#include <algorithm>
#include <cmath>

#include "platform/Hash.h"
#include "platform/sdl/Pixels.h"

namespace sw::sdl {
namespace {

// Pictures up to this many pixels are stretched whole when a part of them shows, and when they
// are drawn at one size frame after frame.
constexpr int kStretchedWhole = 256 * 256;

bool Empty(const SDL_Rect& r) {
  return r.w <= 0 || r.h <= 0;
}

SDL_Rect Meet(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect r{};
  if (SDL_IntersectRect(&a, &b, &r) != SDL_TRUE) return {};
  return r;
}

bool Same(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// What is left of `r` once `c` is taken out, when that is a rectangle; `r` when it is not.
SDL_Rect Uncovered(const SDL_Rect& r, const SDL_Rect& c) {
  const SDL_Rect m = Meet(r, c);
  if (Empty(m)) return r;
  const bool acrossW = m.x == r.x && m.w == r.w, acrossH = m.y == r.y && m.h == r.h;
  if (acrossW && acrossH) return {};
  if (acrossW && m.y == r.y) return {r.x, m.y + m.h, r.w, r.h - m.h};
  if (acrossW && m.y + m.h == r.y + r.h) return {r.x, r.y, r.w, r.h - m.h};
  if (acrossH && m.x == r.x) return {m.x + m.w, r.y, r.w - m.w, r.h};
  if (acrossH && m.x + m.w == r.x + r.w) return {r.x, r.y, r.w - m.w, r.h};
  return r;
}

// `r` with every cover taken out that leaves a rectangle, until none does.
SDL_Rect Uncovered(SDL_Rect r, const std::vector<SDL_Rect>& covers) {
  for (bool changed = true; changed && !Empty(r);) {
    changed = false;
    for (const SDL_Rect& c : covers) {
      const SDL_Rect left = Uncovered(r, c);
      if (!Same(left, r)) {
        r = left;
        changed = true;
        if (Empty(r)) break;
      }
    }
  }
  return Empty(r) ? SDL_Rect{} : r;
}

// SDL copies without turning when a turn is whole and nothing is flipped.
bool Turned(const DrawList::Op& op) {
  return op.ex && (op.flip != SDL_FLIP_NONE || static_cast<int>(op.angle / 360) != op.angle / 360);
}

// As the software renderer rounds a float rectangle: toward zero.
SDL_Rect Truncated(const SDL_FRect& r) {
  return {static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w),
          static_cast<int>(r.h)};
}

}  // namespace

bool Composer::PartKey::operator==(const PartKey& o) const {
  return key == o.key && Same(src, o.src) && w == o.w && h == o.h && Same(part, o.part) &&
         opaque == o.opaque;
}

std::size_t Composer::PartHash::operator()(const PartKey& k) const {
  Hasher h(k.key);
  for (int v :
       {k.src.x, k.src.y, k.src.w, k.src.h, k.w, k.h, k.part.x, k.part.y, k.part.w, k.part.h})
    h.AddWord(static_cast<std::uint32_t>(v));
  return static_cast<std::size_t>(h.Value() ^ static_cast<std::uint64_t>(k.opaque));
}

Composer::Place Composer::Locate(const DrawList::Op& op, int w, int h) const {
  Place p;
  const SDL_FRect screen{0, 0, static_cast<float>(w), static_cast<float>(h)};
  if (op.kind == DrawList::Op::Kind::Fill) {
    // Filled as SDL fills: at least a pixel each way.
    const SDL_Rect r = Truncated(op.dst);
    p.box = {r.x, r.y, std::max(r.w, 1), std::max(r.h, 1)};
    p.covers = op.color.a == 255 &&
               (fillBlend_ == SDL_BLENDMODE_BLEND || fillBlend_ == SDL_BLENDMODE_NONE);
    return p;
  }
  if (op.kind == DrawList::Op::Kind::Outline) {
    const float x0 = std::floor(op.dst.x) - 1, y0 = std::floor(op.dst.y) - 1;
    p.box = {static_cast<int>(x0), static_cast<int>(y0),
             static_cast<int>(std::ceil(op.dst.x + op.dst.w) - x0) + 2,
             static_cast<int>(std::ceil(op.dst.y + op.dst.h) - y0) + 2};
    return p;
  }
  p.copy = true;
  int tw = 0, th = 0;
  SDL_QueryTexture(op.texture, nullptr, nullptr, &tw, &th);
  const SDL_Rect whole{0, 0, tw, th};
  p.src = op.whole ? whole : Meet(op.src, whole);
  const SDL_Rect d = Truncated(op.dst);
  if (Empty(p.src) || Empty(d)) {
    p.drawn = false;
    return p;
  }
  p.turned = Turned(op);
  if (p.turned) {
    // Turned about its middle: somewhere within the circle through its corners.
    const float cx = static_cast<float>(d.x) + op.dst.w / 2,
                cy = static_cast<float>(d.y) + op.dst.h / 2;
    const float r = std::hypot(static_cast<float>(d.w), static_cast<float>(d.h)) / 2 + 2;
    const int x0 = static_cast<int>(std::floor(cx - r)), y0 = static_cast<int>(std::floor(cy - r));
    p.box = {x0, y0, static_cast<int>(std::ceil(cx + r)) - x0 + 1,
             static_cast<int>(std::ceil(cy + r)) - y0 + 1};
    return p;
  }
  if (SDL_HasIntersectionF(&op.dst, &screen) != SDL_TRUE) {
    p.drawn = false;
    return p;
  }
  p.box = d;
  p.scaled = p.src.w != d.w || p.src.h != d.h;
  // A part of a stretched picture is stretched from its pixels, when they are kept.
  p.cuttable = !p.scaled || op.pixels;
  p.covers = op.blend == SDL_BLENDMODE_NONE ||
             (op.blend == SDL_BLENDMODE_BLEND && op.color.a == 255 && op.opaque);
  return p;
}

SDL_Rect Composer::Painted(const Place& p) const {
  return p.cuttable ? p.shown : Meet(p.box, screen_);
}

void Composer::Render(const DrawList& list, int w, int h) {
  ++frame_;
  counts_ = {};
  SDL_GetRenderDrawBlendMode(renderer_, &fillBlend_);
  float sx = 1, sy = 1;
  SDL_Rect view{};
  SDL_RenderGetScale(renderer_, &sx, &sy);
  SDL_RenderGetViewport(renderer_, &view);
  if (sx != 1 || sy != 1 || !Same(view, {0, 0, w, h}) || SDL_RenderIsClipEnabled(renderer_)) {
    list.Render(renderer_);
    counts_.made = static_cast<int>(list.Size());
    counts_.cleared = true;
    kept_.valid = false;
    return;
  }
  if (kept_.w != w || kept_.h != h) kept_.valid = false;

  const std::vector<DrawList::Op>& ops = list.Ops();
  screen_ = {0, 0, w, h};
  places_.clear();
  for (const DrawList::Op& op : ops) places_.push_back(Locate(op, w, h));
  Cover();
  const std::size_t first = Remember(ops);
  // A clear takes away what is on the screen: nothing can be left as the last frame drew it.
  if (kept_.valid && !counts_.cleared) KeepUnchanged();
  Draw(ops, first);
  std::swap(kept_, next_);

  SDL_SetRenderDrawBlendMode(renderer_, fillBlend_);
  // Parts no frame showed since the last one are dropped: a sprite crossing the screen's edge
  // makes a new part every frame.
  std::erase_if(parts_, [&](const auto& part) { return part.second.used + 1 < frame_; });
  std::erase_if(scaled_, [&](const auto& seen) { return seen.second + 1 < frame_; });
}

void Composer::Cover() {
  // From the last draw back: each shows only where no later opaque draw covers it.
  std::vector<SDL_Rect>& covers = covers_;
  covers.clear();
  for (std::size_t i = places_.size(); i-- > 0;) {
    Place& p = places_[i];
    if (!p.drawn) continue;
    p.shown = Uncovered(Meet(p.box, screen_), covers);
    if (Empty(p.shown)) {
      p.drawn = false;
      continue;
    }
    if (p.covers) covers.push_back(Meet(p.box, screen_));
  }
  counts_.cleared = !Empty(Uncovered(screen_, covers));
}

std::size_t Composer::Remember(const std::vector<DrawList::Op>& ops) {
  // What this frame shows, for the next: each cover's part with what is drawn on it, and what
  // the draws after the first show on.
  hashes_.clear();
  for (const DrawList::Op& op : ops) hashes_.push_back(DrawList::Hash(op));
  Kept& now = next_;
  now.valid = true;
  now.w = screen_.w;
  now.h = screen_.h;
  now.cleared = counts_.cleared;
  now.base = 0;
  now.hasBase = false;
  now.touched.clear();
  now.regions.clear();
  std::size_t first = places_.size();
  for (std::size_t i = 0; i < places_.size(); ++i) {
    const Place& p = places_[i];
    if (!p.drawn) continue;
    if (first == places_.size()) {
      first = i;
      now.hasBase = p.copy && p.covers && !p.scaled;
      now.base = hashes_[i];
      if (now.hasBase) continue;
    }
    now.touched.push_back(Painted(p));
  }
  // Only parts large enough to be worth leaving as they are: the backdrop, the HUD band, a
  // panel's header, not each button's middle.
  const int worth = screen_.w * screen_.h / 64;
  std::vector<std::size_t>& owners = owners_;
  owners.clear();
  for (std::size_t i = first; i < places_.size(); ++i) {
    const Place& c = places_[i];
    if (!c.drawn || !c.covers || c.shown.w * c.shown.h < worth) continue;
    owners.push_back(i);
    Hasher hash(hashes_[i]);
    for (std::size_t j = i + 1; j < places_.size(); ++j) {
      const SDL_Rect on = Meet(places_[j].shown, c.shown);
      if (!places_[j].drawn || Empty(on)) continue;
      hash.AddWord(hashes_[j]);
      for (int v : {on.x, on.y, on.w, on.h}) hash.AddWord(static_cast<std::uint32_t>(v));
    }
    now.regions.push_back({c.shown, hash.Value()});
  }
  return first;
}

void Composer::KeepUnchanged() {
  // A cover's part that shows what it showed in the last frame is on screen already: nothing
  // is drawn there, so long as every draw on it can leave it out and stay a rectangle.
  const std::vector<std::size_t>& owners = owners_;
  for (std::size_t r = 0; r < owners.size(); ++r) {
    const std::size_t i = owners[r];
    Place& c = places_[i];
    if (!c.drawn) continue;  // inside a part kept already
    const Region& region = next_.regions[r];
    const bool same = std::any_of(kept_.regions.begin(), kept_.regions.end(), [&](const Region& k) {
      return Same(k.rect, region.rect) && k.draws == region.draws;
    });
    if (!same) continue;
    bool cut = true;
    for (std::size_t j = 0; j < places_.size() && cut; ++j) {
      const Place& p = places_[j];
      if (j != i && p.drawn &&
          !Empty(Meet(p.cuttable ? Uncovered(p.shown, region.rect) : Painted(p), region.rect)))
        cut = false;
    }
    if (!cut) continue;
    c.drawn = false;
    ++counts_.kept;
    for (Place& p : places_) {
      if (!p.drawn) continue;
      p.shown = Uncovered(p.shown, region.rect);
      if (Empty(p.shown)) p.drawn = false;
    }
  }
}

void Composer::Draw(const std::vector<DrawList::Op>& ops, std::size_t first) {
  if (counts_.cleared) {
    SDL_SetRenderDrawColor(renderer_, kClearColor.r, kClearColor.g, kClearColor.b, kClearColor.a);
    SDL_RenderClear(renderer_);
  }
  // The first draw the same opaque picture as in the last frame, where no clear showed: it is on
  // screen already but where the last frame's later draws showed.
  const bool restore = kept_.valid && kept_.hasBase && !kept_.cleared && next_.hasBase &&
                       !counts_.cleared && first < places_.size() && places_[first].drawn &&
                       kept_.base == next_.base;
  for (std::size_t i = 0; i < ops.size(); ++i) {
    if (!places_[i].drawn) continue;
    if (restore && i == first)
      Restore(ops[i], places_[i], kept_.touched);
    else
      Make(ops[i], places_[i], places_[i].covers);
  }
}

void Composer::Restore(const DrawList::Op& op, const Place& p, std::vector<SDL_Rect>& rects) {
  SDL_SetTextureBlendMode(op.texture, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(op.texture, op.color.r, op.color.g, op.color.b);
  SDL_SetTextureAlphaMod(op.texture, op.color.a);
  // Row by row, a rectangle that lies within the last one copied is copied once.
  std::sort(rects.begin(), rects.end(), [](const SDL_Rect& a, const SDL_Rect& b) {
    return a.y != b.y ? a.y < b.y : a.x < b.x;
  });
  SDL_Rect last{};
  for (const SDL_Rect& r : rects) {
    const SDL_Rect on = Meet(r, p.shown);
    if (Empty(on) || Same(Meet(on, last), on)) continue;
    last = on;
    ++counts_.restored;
    const SDL_Rect from{p.src.x + on.x - p.box.x, p.src.y + on.y - p.box.y, on.w, on.h};
    SDL_RenderCopy(renderer_, op.texture, &from, &on);
  }
}

void Composer::Make(const DrawList::Op& op, const Place& p, bool opaque) {
  ++counts_.made;
  // What SDL would draw of it anyway, cut by the screen's edges alone.
  const SDL_Rect onScreen = Meet(p.box, screen_);
  if (!p.copy) {
    // An opaque fill gives its colour over anything: filling without blending is the same.
    SDL_SetRenderDrawBlendMode(renderer_, opaque ? SDL_BLENDMODE_NONE : fillBlend_);
    SDL_SetRenderDrawColor(renderer_, op.color.r, op.color.g, op.color.b, op.color.a);
    if (op.kind == DrawList::Op::Kind::Outline) {
      SDL_RenderDrawRectF(renderer_, &op.dst);
    } else if (Same(p.shown, onScreen)) {
      SDL_RenderFillRectF(renderer_, &op.dst);
    } else {
      ++counts_.cut;
      SDL_RenderFillRect(renderer_, &p.shown);
    }
    return;
  }
  // An opaque picture drawn over anything gives its own pixels: copying them is the same.
  const SDL_BlendMode blend = opaque ? SDL_BLENDMODE_NONE : op.blend;
  auto prepare = [&](SDL_Texture* t) {
    SDL_SetTextureBlendMode(t, blend);
    SDL_SetTextureColorMod(t, op.color.r, op.color.g, op.color.b);
    SDL_SetTextureAlphaMod(t, op.color.a);
  };
  const SDL_Rect* src = op.whole ? nullptr : &op.src;
  if (p.turned) {
    prepare(op.texture);
    // The turned picture is copied last and unscaled: a clip cuts it exactly.
    const bool clip = !Same(p.shown, onScreen);
    if (clip) {
      ++counts_.cut;
      SDL_RenderSetClipRect(renderer_, &p.shown);
    }
    SDL_RenderCopyExF(renderer_, op.texture, src, &op.dst, op.angle, nullptr, op.flip);
    if (clip) SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  // Unscaled, SDL cuts a copy at the screen's edges exactly; scaled, only one that lies wholly
  // on screen is drawn without a stretched copy of all of it first.
  if (Same(p.shown, p.scaled ? p.box : onScreen)) {
    if (p.scaled && op.pixels && p.box.w * p.box.h <= kStretchedWhole) {
      const PartKey key{op.key, p.src, p.box.w, p.box.h, {0, 0, p.box.w, p.box.h}, opaque};
      // A sprite drawn at the same size frame after frame is stretched once; one that changes
      // size as it animates is drawn scaled, with nothing kept, and so is a large picture.
      const auto seen = scaled_.find(key);
      SDL_Texture* t = (seen != scaled_.end() && seen->second + 1 >= frame_) || parts_.contains(key)
                           ? StretchedPart(op, p, key.part, opaque)
                           : nullptr;
      scaled_[key] = frame_;
      if (t) {
        prepare(t);
        SDL_RenderCopy(renderer_, t, nullptr, &p.box);
        return;
      }
    }
    prepare(op.texture);
    SDL_RenderCopyF(renderer_, op.texture, src, &op.dst);
    return;
  }
  const SDL_Rect part{p.shown.x - p.box.x, p.shown.y - p.box.y, p.shown.w, p.shown.h};
  if (!p.scaled) {
    ++counts_.cut;
    prepare(op.texture);
    const SDL_Rect from{p.src.x + part.x, p.src.y + part.y, part.w, part.h};
    SDL_RenderCopy(renderer_, op.texture, &from, &p.shown);
    return;
  }
  // A small picture is stretched whole, whatever part of it shows: a sprite crossing the
  // screen's edge keeps its stretch from frame to frame. A large one only where it shows.
  const bool small = p.box.w * p.box.h <= kStretchedWhole;
  if (SDL_Texture* t =
          StretchedPart(op, p, small ? SDL_Rect{0, 0, p.box.w, p.box.h} : part, opaque)) {
    ++counts_.cut;
    prepare(t);
    SDL_RenderCopy(renderer_, t, small ? &part : nullptr, &p.shown);
    return;
  }
  // No pixels to cut the part from: the whole picture, as gathered. Should the part not be
  // made where the pixels are kept, the clip keeps it to its part (SDL then scales it a pixel
  // off, not out of place).
  prepare(op.texture);
  if (p.cuttable) SDL_RenderSetClipRect(renderer_, &p.shown);
  SDL_RenderCopyF(renderer_, op.texture, src, &op.dst);
  if (p.cuttable) SDL_RenderSetClipRect(renderer_, nullptr);
}

SDL_Texture* Composer::StretchedPart(const DrawList::Op& op, const Place& p, const SDL_Rect& part,
                                     bool opaque) {
  if (!op.pixels) return nullptr;
  const PartKey key{op.key, p.src, p.box.w, p.box.h, part, opaque};
  if (auto it = parts_.find(key); it != parts_.end()) {
    it->second.used = frame_;
    return it->second.texture.get();
  }
  SurfacePtr pixels = sdl::StretchedPart(op.pixels, p.src, p.box.w, p.box.h, part);
  // Copied without blending, an opaque part in the screen's own format is a plain copy.
  if (opaque) pixels = Converted(std::move(pixels), opaqueFormat_);
  if (!pixels) return nullptr;
  TexturePtr texture(SDL_CreateTextureFromSurface(renderer_, pixels.get()));
  if (!texture) return nullptr;
  ++counts_.stretched;
  SDL_Texture* t = texture.get();
  parts_.emplace(key, Part{std::move(texture), frame_});
  return t;
}

}  // namespace sw::sdl

#include "platform/sdl/SceneRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/Log.h"
#include "platform/Sprite.h"
#include "platform/Ui.h"
#include "platform/World.h"

namespace sw::sdl {
namespace {

constexpr int kMaxTexture = 4096;

Uint8 Channel(float v) {
  return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Rasterising every few pixels of size is enough: a sprite is never stretched by more than 4 px.
int Bucket(float px) {
  return std::clamp(static_cast<int>(std::ceil(px / 4.0f)) * 4, 4, kMaxTexture);
}

// A nine-slice picture is rasterised at a multiple of 12 pixels, so that its thirds fall on whole
// pixels and no cell borrows a column of its neighbour.
int SliceTextureSize(float corner) {
  return std::clamp(static_cast<int>(std::ceil(corner / 4.0f)) * 12, 12, kMaxTexture / 12 * 12);
}

// Visual jitter of its own, so drawing never draws from the game's generator.
float Jitter(std::uint64_t frame, std::uint64_t serial) {
  std::uint64_t x = frame * 0x9E3779B97F4A7C15ULL ^ serial * 0xC2B2AE3D27D4EB4FULL;
  x ^= x >> 29;
  x *= 0xBF58476D1CE4E5B9ULL;
  x ^= x >> 32;
  return static_cast<float>(x & 0xFFFF) / 65535.0f * 2.0f - 1.0f;
}

// FNV-1a over bytes, then mixed: a frame's draws hashed field by field.
struct Hasher {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  void Bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 0x100000001b3ULL;
  }
  template <typename T>
  void Add(const T& v) {
    Bytes(&v, sizeof v);
  }
};

std::uint64_t KeyOf(const std::string& name, int a, int b) {
  Hasher k;
  k.Bytes(name.data(), name.size());
  k.Add(a);
  k.Add(b);
  return k.h;
}

SDL_Surface* Rasterise(const std::string& svg, int w, int h, std::string& error) {
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
  if (rw) SDL_RWclose(rw);
  if (!surface) error = IMG_GetError();
  return surface;
}

// The parts of a mostly transparent picture that are not: tight boxes of its non-empty cells,
// runs of them along a row merged. Copying only these is the same picture for a fraction of the
// pixels (a star layer is a few hundred dots on a screen of nothing).
std::vector<SDL_Rect> OpaquePieces(SDL_Surface* s) {
  constexpr int kCell = 16;
  std::vector<SDL_Rect> pieces;
  if (SDL_LockSurface(s) != 0) return pieces;
  const SDL_PixelFormat* f = s->format;
  const auto alphaAt = [&](int x, int y) {
    const Uint32 p = *reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                      y * s->pitch + x * 4);
    return (p & f->Amask) != 0;
  };
  const bool fourBytes = f->BytesPerPixel == 4 && f->Amask != 0;
  for (int cy = 0; fourBytes && cy < s->h; cy += kCell) {
    SDL_Rect run{};
    bool open = false;
    for (int cx = 0; cx < s->w; cx += kCell) {
      int x0 = INT32_MAX, y0 = INT32_MAX, x1 = -1, y1 = -1;
      for (int y = cy; y < std::min(cy + kCell, s->h); ++y)
        for (int x = cx; x < std::min(cx + kCell, s->w); ++x)
          if (alphaAt(x, y)) {
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
          }
      if (x1 < 0) {
        if (open) pieces.push_back(run);
        open = false;
        continue;
      }
      const SDL_Rect box{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
      if (open && run.x + run.w >= cx) {  // touches the run: grow it
        const int top = std::min(run.y, box.y), bottom = std::max(run.y + run.h, box.y + box.h);
        run = {run.x, top, box.x + box.w - run.x, bottom - top};
      } else {
        if (open) pieces.push_back(run);
        run = box;
        open = true;
      }
    }
    if (open) pieces.push_back(run);
  }
  SDL_UnlockSurface(s);
  if (!fourBytes) pieces.push_back({0, 0, s->w, s->h});
  return pieces;
}

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, std::filesystem::path assets,
                             std::filesystem::path font, Log& log, bool background)
    : renderer_(renderer),
      assets_(std::move(assets)),
      font_(std::move(font)),
      log_(log),
      background_(background) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  if (!background_) return;
  worker_ = std::thread([this] {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      Job job = std::move(jobs_.front());
      jobs_.pop_front();
      lock.unlock();
      Rastered r{job.name, job.w, job.h, job.scan, nullptr, {}};
      r.surface = Rasterise(*job.svg, job.w, job.h, r.error);
      lock.lock();
      done_.push_back(std::move(r));
      finished_.notify_all();
    }
  });
}

SceneRenderer::~SceneRenderer() {
  if (worker_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
  }
  for (Rastered& r : done_) SDL_FreeSurface(r.surface);
  Forget();
}

void SceneRenderer::Forget() {
  for (auto& [name, entry] : sprites_) entry.sizes.clear();
  textureCount_ = 0;
  texts_.clear();
  fonts_.clear();
}

bool SceneRenderer::Pending() const {
  std::lock_guard lock(mutex_);
  return inFlight_ > 0;
}

std::uint64_t SceneRenderer::PrepareComplete(const World& world) {
  for (;;) {
    const std::uint64_t picture = Prepare(world);
    std::unique_lock lock(mutex_);
    if (inFlight_ == done_.size()) {
      if (done_.empty()) return picture;
    } else {
      finished_.wait(lock, [this] { return inFlight_ == done_.size(); });
    }
  }
}

void SceneRenderer::Adopt(Rastered&& r) {
  --inFlight_;
  SpriteEntry& entry = sprites_[r.name];
  auto size = std::find_if(entry.sizes.begin(), entry.sizes.end(),
                           [&](const Size& z) { return z.w == r.w && z.h == r.h; });
  if (!r.surface) {
    if (!entry.missing) log_.Write("render: cannot draw '" + r.name + ".svg': " + r.error);
    entry.missing = true;
    if (size != entry.sizes.end()) entry.sizes.erase(size);
    return;
  }
  if (size != entry.sizes.end() && !Upload(*size, r.surface, r.scan)) entry.sizes.erase(size);
  SDL_FreeSurface(r.surface);
}

// Sizes that no frame has drawn for a while after the screen changed size.
void SceneRenderer::Sweep() {
  constexpr std::uint64_t kUnused = 60;
  for (auto& [name, entry] : sprites_)
    std::erase_if(entry.sizes, [&](const Size& z) {
      const bool drop = z.texture && z.used + kUnused < draws_;
      if (drop) --textureCount_;
      return drop;
    });
}

SDL_Texture* SceneRenderer::SpriteTexture(const std::string& name, int widthPx, int heightPx,
                                          const std::vector<SDL_Rect>** pieces) {
  SpriteEntry& entry = sprites_[name];
  if (entry.missing) return nullptr;
  for (Size& z : entry.sizes)
    if (z.w == widthPx && z.h == heightPx && z.texture) {
      z.used = draws_;
      if (pieces) *pieces = z.scanned ? &z.pieces : nullptr;
      lastKey_ = z.key;
      return z.texture.get();
    }
  if (pieces) *pieces = nullptr;

  if (!entry.svg) {
    std::ifstream in(assets_ / (name + ".svg"), std::ios::binary);
    std::stringstream text;
    if (in) text << in.rdbuf();
    entry.svg = std::make_shared<const std::string>(text.str());
    if (entry.svg->empty()) {
      entry.missing = true;
      log_.Write("render: no sprite file '" + name + ".svg'");
      return nullptr;
    }
  }
  const auto wanted = std::find_if(entry.sizes.begin(), entry.sizes.end(), [&](const Size& z) {
    return z.w == widthPx && z.h == heightPx;
  });
  if (background_) {
    if (wanted == entry.sizes.end()) {
      entry.sizes.push_back(
          {widthPx, heightPx, nullptr, KeyOf(name, widthPx, heightPx), draws_, {}, false});
      {
        std::lock_guard lock(mutex_);
        jobs_.push_back({name, entry.svg, widthPx, heightPx, pieces != nullptr});
        ++inFlight_;
      }
      wake_.notify_one();
    }
    // Meanwhile the size nearest in width stands in, drawn scaled.
    Size* stand = nullptr;
    for (Size& z : entry.sizes)
      if (z.texture && (!stand || std::abs(z.w - widthPx) < std::abs(stand->w - widthPx)))
        stand = &z;
    if (!stand) return nullptr;
    stand->used = draws_;
    lastKey_ = stand->key;
    return stand->texture.get();
  }

  std::string error;
  SDL_Surface* surface = Rasterise(*entry.svg, widthPx, heightPx, error);
  if (!surface) {
    entry.missing = true;
    log_.Write("render: cannot draw '" + name + ".svg': " + error);
    return nullptr;
  }
  Size& z = entry.sizes.emplace_back(
      Size{widthPx, heightPx, nullptr, KeyOf(name, widthPx, heightPx), draws_, {}, false});
  const bool made = Upload(z, surface, pieces != nullptr);
  SDL_FreeSurface(surface);
  if (!made) {
    entry.sizes.pop_back();
    return nullptr;
  }
  if (pieces) *pieces = &z.pieces;
  lastKey_ = z.key;
  return z.texture.get();
}

bool SceneRenderer::Upload(Size& size, SDL_Surface* surface, bool scan) {
  if (scan) {
    size.pieces = OpaquePieces(surface);
    size.scanned = true;
  }
  size.texture.reset(SDL_CreateTextureFromSurface(renderer_, surface));
  if (!size.texture) return false;
  SDL_SetTextureBlendMode(size.texture.get(), SDL_BLENDMODE_BLEND);
  ++textureCount_;
  return true;
}

SDL_Texture* SceneRenderer::TextTexture(const std::string& text, int pixelSize, int& w, int& h) {
  const auto key = std::make_pair(text, pixelSize);
  lastKey_ = KeyOf(text, pixelSize, -1);
  if (auto it = texts_.find(key); it != texts_.end()) {
    it->second.used = draws_;
    w = it->second.w;
    h = it->second.h;
    return it->second.texture.get();
  }
  auto font = fonts_.find(pixelSize);
  if (font == fonts_.end()) {
    TTF_Font* f = TTF_OpenFont(font_.c_str(), pixelSize);
    if (!f) return nullptr;
    font = fonts_.emplace(pixelSize, std::unique_ptr<TTF_Font, FontDeleter>(f)).first;
  }
  SDL_Surface* surface = TTF_RenderUTF8_Blended(
      font->second.get(), text.empty() ? " " : text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!surface) return nullptr;
  Texture texture(SDL_CreateTextureFromSurface(renderer_, surface));
  w = surface->w;
  h = surface->h;
  SDL_FreeSurface(surface);
  if (!texture) return nullptr;
  return texts_.emplace(key, TextEntry{std::move(texture), w, h, draws_})
      .first->second.texture.get();
}

void SceneRenderer::Collect(const World& world) {
  frame_.backdrop = nullptr;
  frame_.sprites.clear();
  frame_.controls.clear();
  for (const ObjectRef& o : world.Objects()) {
    if (!o->ActiveInHierarchy()) continue;
    for (const auto& c : o->Components()) {
      const Component* component = c.get();
      if (const auto* s = dynamic_cast<const SpriteRenderer*>(component)) {
        if (s->enabled && !s->sprite.empty())
          frame_.sprites.push_back({o->transform.Position(), o->Serial(), s});
      } else if (const auto* b = dynamic_cast<const Backdrop*>(component)) {
        if (!frame_.backdrop) frame_.backdrop = b;
      } else if (const auto* i = dynamic_cast<const Image*>(component)) {
        frame_.controls.emplace_back(i->rect.layer, i);
      } else if (const auto* sl = dynamic_cast<const Slider*>(component)) {
        frame_.controls.emplace_back(sl->rect.layer, sl);
      } else if (const auto* t = dynamic_cast<const Text*>(component)) {
        frame_.controls.emplace_back(t->rect.layer, t);
      }
    }
  }
  // Far first: lower z is nearer the camera and drawn on top. UI by layer, then in creation
  // order: a panel's background first, then what lies on it.
  std::stable_sort(
      frame_.sprites.begin(), frame_.sprites.end(),
      [](const SpriteItem& a, const SpriteItem& b) { return a.position.z > b.position.z; });
  std::stable_sort(frame_.controls.begin(), frame_.controls.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
}

void SceneRenderer::DrawBackdrop(const World& world, int w, int h) {
  const Backdrop* backdrop = frame_.backdrop;
  if (!backdrop) return;
  const Ref<Camera> camera = world.MainCamera();
  const float pixelSize = camera ? 1 / std::max(camera->PixelsPerUnit({}), 1e-3f) : 0.01f;
  for (const Backdrop::Layer& layer : backdrop->layers) {
    // The first layer covers everything: copying it without blending is much cheaper.
    const bool base = &layer == &backdrop->layers.front() && layer.alpha >= 1;
    // Layers over the base are mostly empty: only their stars are copied.
    const std::vector<SDL_Rect>* pieces = nullptr;
    SDL_Texture* t = SpriteTexture(layer.sprite, w, 0, base ? nullptr : &pieces);
    if (!t) continue;
    const std::uint64_t key = lastKey_;
    int tw = 0, th = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
    const SDL_Color tint{255, 255, 255, Channel(layer.alpha)};
    const SDL_BlendMode blend = base ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    if (layer.scrollSpeed == 0) {
      // A still layer covers the screen whole, cropped rather than tiled with a seam.
      const float k = std::max(static_cast<float>(w) / static_cast<float>(tw),
                               static_cast<float>(h) / static_cast<float>(th));
      const SDL_FRect dst{(static_cast<float>(w) - static_cast<float>(tw) * k) / 2,
                          (static_cast<float>(h) - static_cast<float>(th) * k) / 2,
                          static_cast<float>(tw) * k, static_cast<float>(th) * k};
      Copy(t, key, dst, tint, blend);
      continue;
    }
    const float tileH = static_cast<float>(th) * static_cast<float>(w) / static_cast<float>(tw);
    const float scrolled = static_cast<float>(world.GameSeconds()) * layer.scrollSpeed / pixelSize;
    const float offset = std::fmod(scrolled, tileH);
    const bool exact = pieces && tw == w;  // a stand-in of another size is drawn whole, scaled
    for (float y = offset - tileH; y < static_cast<float>(h); y += tileH) {
      if (!exact) {
        Copy(t, key, {0, y, static_cast<float>(w), tileH}, tint, blend);
        continue;
      }
      // Whole pixels, as the whole layer would land: the pieces meet as they lie in it.
      const float top = std::round(y);
      for (const SDL_Rect& p : *pieces) {
        const float py = top + static_cast<float>(p.y);
        if (py + static_cast<float>(p.h) <= 0 || py >= static_cast<float>(h)) continue;
        Copy(t, key,
             {static_cast<float>(p.x), py, static_cast<float>(p.w), static_cast<float>(p.h)}, tint,
             blend, &p);
      }
    }
  }
}

void SceneRenderer::DrawSprites(const World& world, int w, int h) {
  const Ref<Camera> camera = world.MainCamera();
  if (!camera) return;
  // One projection for the whole frame; per sprite only its depth matters.
  const Mat4 toClip = camera->DrawMatrix();
  const float screenW = static_cast<float>(w), screenH = static_cast<float>(h);
  auto toScreen = [&](Vec3 p) {
    const Vec4 c = toClip * Vec4{p.x, p.y, p.z, 1};
    const float cw = std::abs(c.w) > 1e-12f ? c.w : 1e-12f;
    return Vec2{(c.x / cw + 1) * 0.5f * screenW, (1 - c.y / cw) * 0.5f * screenH};
  };

  const float margin = static_cast<float>(std::max(w, h));
  const auto gameFrame =
      static_cast<std::uint64_t>(std::floor(world.GameSeconds() / World::kFrameSeconds + 0.5));
  for (const SpriteItem& item : frame_.sprites) {
    const SpriteRenderer& s = *item.sprite;
    const Transform& t = s.Object().transform;
    const Vec2 scale = t.LossyScale();
    const SpriteAnimation& a = s.animation;
    float grow = 1, alpha = std::min(s.color.a, 1.0f);
    if (a.lifetime > 0) {
      const float k = std::clamp(s.Age() / a.lifetime, 0.0f, 1.0f);
      grow = a.growFrom + (a.growTo - a.growFrom) * k;
      if (a.fade) alpha *= 1 - k;
    }
    // Keyed to game time, so a paused flame holds still.
    if (a.flicker > 0) grow *= 1 + a.flicker * Jitter(gameFrame, item.serial);
    if (a.pulse > 0) grow *= 1 + a.pulse * std::sin(s.Age() * 5.0f);

    const Vec2 centre = toScreen(item.position);
    const Vec2 up = toScreen({item.position.x, item.position.y + 1, item.position.z});
    const float perUnit = std::abs(centre.y - up.y);
    const float baseW = s.size.x * std::abs(scale.x) * perUnit;
    const float baseH = s.size.y * std::abs(scale.y) * perUnit;
    const float dw = baseW * grow, dh = baseH * grow;
    if (centre.x + dw < -margin || centre.x - dw > static_cast<float>(w) + margin ||
        centre.y + dh < -margin || centre.y - dh > static_cast<float>(h) + margin)
      continue;
    SDL_Texture* texture = SpriteTexture(s.sprite, Bucket(baseW), Bucket(baseH));
    if (!texture) continue;
    const std::uint64_t key = lastKey_;
    const SDL_FRect dst{centre.x - dw / 2, centre.y - dh / 2, dw, dh};
    const int flip =
        (scale.x < 0 ? SDL_FLIP_HORIZONTAL : 0) | (scale.y < 0 ? SDL_FLIP_VERTICAL : 0);
    const double angle = -t.Rotation();  // SDL turns clockwise on a y-down screen
    auto copy = [&](SDL_Color color, SDL_BlendMode blend) {
      Copy(texture, key, dst, color, blend);
      Op& op = ops_.back();
      op.ex = true;
      op.angle = angle;
      op.flip = static_cast<SDL_RendererFlip>(flip);
    };
    copy({Channel(s.color.r), Channel(s.color.g), Channel(s.color.b), Channel(alpha)},
         SDL_BLENDMODE_BLEND);
    if (s.color.a > 1) {
      // The hit flash: the sprite again, added on top, washes it towards white.
      // Up to two copies: a full-strength flash is the sprite twice over.
      float strength = 2 * std::min((s.color.a - 1) / 3, 1.0f) * s.flash;
      while (strength > 0) {
        copy({255, 255, 255, Channel(std::min(strength, 1.0f))}, SDL_BLENDMODE_ADD);
        strength -= 1;
      }
    }
  }
}

namespace {

// How long a click's "pop" lasts, and how big it is.
constexpr std::uint64_t kClickFrames = 9;
constexpr float kClickGrow = 0.05f;
constexpr float kPressedShrink = 0.96f;

SDL_FRect ScaledAbout(const SDL_FRect& r, float k) {
  return {r.x + r.w * (1 - k) / 2, r.y + r.h * (1 - k) / 2, r.w * k, r.h * k};
}

}  // namespace

void SceneRenderer::DrawNineSlice(SDL_Texture* t, std::uint64_t key, const SDL_FRect& box,
                                  float corner, SDL_Color color) {
  int tw = 0, th = 0;
  SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
  corner = std::min({corner, box.w / 2, box.h / 2});
  const float sw = static_cast<float>(tw) / 3, sh = static_cast<float>(th) / 3;
  const float sx[4] = {0, sw, 2 * sw, static_cast<float>(tw)};
  const float sy[4] = {0, sh, 2 * sh, static_cast<float>(th)};
  // On whole pixels: pieces meeting at a fraction would leave a seam where they overlap or part.
  const float dx[4] = {std::round(box.x), std::round(box.x + corner),
                       std::round(box.x + box.w - corner), std::round(box.x + box.w)};
  const float dy[4] = {std::round(box.y), std::round(box.y + corner),
                       std::round(box.y + box.h - corner), std::round(box.y + box.h)};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      const SDL_Rect src{static_cast<int>(sx[col]), static_cast<int>(sy[row]),
                         static_cast<int>(sx[col + 1] - sx[col]),
                         static_cast<int>(sy[row + 1] - sy[row])};
      const SDL_FRect dst{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
      if (dst.w > 0 && dst.h > 0) Copy(t, key, dst, color, SDL_BLENDMODE_BLEND, &src);
    }
}

void SceneRenderer::DrawUi(const World& world, int w, int h) {
  const Vec2 screen{static_cast<float>(w), static_cast<float>(h)};
  const float s = UiScale(screen);
  const Button* held = world.HeldButton().Get();
  auto rectOf = [](const ScreenBox& b) { return SDL_FRect{b.x, b.y, b.w, b.h}; };
  // A button's own picture shrinks while held and pops briefly when clicked.
  auto feedback = [&](const Component& c) {
    const Button* b = c.Object().Get<Button>();
    if (!b) return 1.0f;
    if (b == held) return kPressedShrink;
    const std::uint64_t age = world.FrameCount() - b->clickedFrame;
    if (b->clickedFrame == 0 || age >= kClickFrames) return 1.0f;
    return 1 + kClickGrow * (1 - static_cast<float>(age) / kClickFrames);
  };
  for (const auto& entry : frame_.controls) {
    const Component* const c = entry.second;
    if (const auto* image = dynamic_cast<const Image*>(c)) {
      const SDL_FRect box = ScaledAbout(rectOf(Place(image->rect, screen)), feedback(*image));
      const SDL_Color tint{Channel(image->color.r), Channel(image->color.g),
                           Channel(image->color.b), Channel(image->color.a)};
      if (image->sprite.empty()) {
        Fill(Op::Kind::Fill, box, tint);
        continue;
      }
      const bool pressed = held && image->Object().Get<Button>() == held;
      const Sprite& sprite =
          pressed && !image->pressedSprite.empty() ? image->pressedSprite : image->sprite;
      const float corner = image->slice * s;
      SDL_Texture* t =
          corner > 0 ? SpriteTexture(sprite, SliceTextureSize(corner), SliceTextureSize(corner))
                     : SpriteTexture(sprite, Bucket(box.w), Bucket(box.h));
      if (!t) continue;
      if (corner > 0)
        DrawNineSlice(t, lastKey_, box, corner, tint);
      else
        Copy(t, lastKey_, box, tint);
    } else if (const auto* slider = dynamic_cast<const Slider*>(c)) {
      const SDL_FRect box = rectOf(Place(slider->rect, screen));
      const float range = slider->maxValue - slider->minValue;
      const float k =
          range != 0 ? std::clamp((slider->value - slider->minValue) / range, 0.0f, 1.0f) : 0;
      Fill(Op::Kind::Fill, box, {10, 16, 34, 190});
      const float inset = std::max(2.0f, 4 * s);
      const SDL_FRect fill{box.x + inset, box.y + inset, (box.w - 2 * inset) * k,
                           box.h - 2 * inset};
      const Color f = slider->fill;
      Fill(Op::Kind::Fill, fill, {Channel(f.r), Channel(f.g), Channel(f.b), Channel(f.a)});
      Fill(Op::Kind::Outline, box, {200, 230, 255, 160});
    } else if (const auto* text = dynamic_cast<const Text*>(c)) {
      const ScreenBox box = Place(text->rect, screen);
      int tw = 0, th = 0;
      const int px = std::max(6, static_cast<int>(text->fontSize * s + 0.5f));
      SDL_Texture* t = TextTexture(text->text, px, tw, th);
      if (!t) continue;
      const SDL_FRect dst{box.x + (box.w - static_cast<float>(tw)) * text->rect.anchor.x,
                          box.y + (box.h - static_cast<float>(th)) / 2, static_cast<float>(tw),
                          static_cast<float>(th)};
      Copy(t, lastKey_, dst,
           {Channel(text->color.r), Channel(text->color.g), Channel(text->color.b),
            Channel(text->color.a)});
    }
  }
}

void SceneRenderer::Copy(SDL_Texture* t, std::uint64_t key, const SDL_FRect& dst, SDL_Color color,
                         SDL_BlendMode blend, const SDL_Rect* src) {
  Op& op = ops_.emplace_back();
  op.texture = t;
  op.key = key;
  op.dst = dst;
  op.color = color;
  op.blend = blend;
  if (src) {
    op.whole = false;
    op.src = *src;
  }
}

void SceneRenderer::Fill(Op::Kind kind, const SDL_FRect& rect, SDL_Color color) {
  Op& op = ops_.emplace_back();
  op.kind = kind;
  op.dst = rect;
  op.color = color;
}

std::uint64_t SceneRenderer::Prepare(const World& world) {
  ops_.clear();
  ++draws_;
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return 0;
  if (w != screenW_ || h != screenH_) {
    if (background_) {
      // The old sizes stand in until the new ones are ready; the sweep drops them later.
      resizedAt_ = draws_;
      texts_.clear();
    } else {
      Forget();  // sprites were rasterised for the old size
    }
    screenW_ = w;
    screenH_ = h;
  }
  if (background_) {
    std::vector<Rastered> ready;
    {
      std::lock_guard lock(mutex_);
      ready.swap(done_);
    }
    for (Rastered& r : ready) Adopt(std::move(r));
    if (resizedAt_ != 0 && draws_ > resizedAt_ + 120 && !Pending()) {
      Sweep();
      resizedAt_ = 0;
    }
  }
  // Texts change every frame now and then (the score): keep the cache from growing without end,
  // dropping what the last frame did not show. Before any draw is gathered, which would point
  // at a dropped texture.
  if (texts_.size() > 256)
    std::erase_if(texts_, [&](const auto& t) { return t.second.used + 1 < draws_; });
  Collect(world);
  DrawBackdrop(world, w, h);
  DrawSprites(world, w, h);
  DrawUi(world, w, h);
  Hasher hash;
  hash.Add(w);
  hash.Add(h);
  for (const Op& op : ops_) {
    hash.Add(op.kind);
    hash.Add(op.blend);
    hash.Add(op.flip);
    hash.Add(op.whole);
    hash.Add(op.ex);
    hash.Add(op.color);
    hash.Add(op.key);
    if (!op.whole) hash.Add(op.src);
    hash.Add(op.dst);
    if (op.ex) hash.Add(op.angle);
  }
  return hash.h;
}

void SceneRenderer::Render() {
  SDL_SetRenderDrawColor(renderer_, 4, 6, 18, 255);
  SDL_RenderClear(renderer_);
  for (const Op& op : ops_) {
    if (op.kind != Op::Kind::Copy) {
      SDL_SetRenderDrawColor(renderer_, op.color.r, op.color.g, op.color.b, op.color.a);
      if (op.kind == Op::Kind::Fill)
        SDL_RenderFillRectF(renderer_, &op.dst);
      else
        SDL_RenderDrawRectF(renderer_, &op.dst);
      continue;
    }
    SDL_SetTextureBlendMode(op.texture, op.blend);
    SDL_SetTextureColorMod(op.texture, op.color.r, op.color.g, op.color.b);
    SDL_SetTextureAlphaMod(op.texture, op.color.a);
    const SDL_Rect* src = op.whole ? nullptr : &op.src;
    if (op.ex)
      SDL_RenderCopyExF(renderer_, op.texture, src, &op.dst, op.angle, nullptr, op.flip);
    else
      SDL_RenderCopyF(renderer_, op.texture, src, &op.dst);
  }
}

void SceneRenderer::Draw(const World& world) {
  PrepareComplete(world);
  Render();
}

}  // namespace sw::sdl

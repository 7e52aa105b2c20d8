#include "platform/sdl/SceneRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cmath>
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

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, std::filesystem::path assets,
                             std::filesystem::path font, Log& log)
    : renderer_(renderer), assets_(std::move(assets)), font_(std::move(font)), log_(log) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SceneRenderer::~SceneRenderer() {
  Forget();
}

void SceneRenderer::Forget() {
  for (auto& [name, entry] : sprites_) entry.sizes.clear();
  textureCount_ = 0;
  texts_.clear();
  fonts_.clear();
}

SDL_Texture* SceneRenderer::SpriteTexture(const std::string& name, int widthPx, int heightPx) {
  SpriteEntry& entry = sprites_[name];
  if (entry.missing) return nullptr;
  for (const auto& [w, h, texture] : entry.sizes)
    if (w == widthPx && h == heightPx) return texture.get();

  if (entry.svg.empty()) {
    std::ifstream in(assets_ / (name + ".svg"), std::ios::binary);
    std::stringstream text;
    if (in) text << in.rdbuf();
    entry.svg = text.str();
    if (entry.svg.empty()) {
      entry.missing = true;
      log_.Write("render: no sprite file '" + name + ".svg'");
      return nullptr;
    }
  }
  SDL_RWops* rw = SDL_RWFromConstMem(entry.svg.data(), static_cast<int>(entry.svg.size()));
  SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, widthPx, heightPx) : nullptr;
  if (rw) SDL_RWclose(rw);
  if (!surface) {
    entry.missing = true;
    log_.Write("render: cannot draw '" + name + ".svg': " + IMG_GetError());
    return nullptr;
  }
  Texture texture(SDL_CreateTextureFromSurface(renderer_, surface));
  SDL_FreeSurface(surface);
  if (!texture) return nullptr;
  SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
  ++textureCount_;
  return std::get<2>(entry.sizes.emplace_back(widthPx, heightPx, std::move(texture))).get();
}

SDL_Texture* SceneRenderer::TextTexture(const std::string& text, int pixelSize, int& w, int& h) {
  const auto key = std::make_pair(text, pixelSize);
  if (auto it = texts_.find(key); it != texts_.end()) {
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
  // Texts change every frame now and then (the score): keep the cache from growing without end.
  if (texts_.size() > 256) texts_.clear();
  return texts_.emplace(key, TextEntry{std::move(texture), w, h}).first->second.texture.get();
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
    SDL_Texture* t = SpriteTexture(layer.sprite, Bucket(static_cast<float>(w)), 0);
    if (!t) continue;
    int tw = 0, th = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
    SDL_SetTextureAlphaMod(t, Channel(layer.alpha));
    // The first layer covers everything: copying it without blending is much cheaper.
    const bool base = &layer == &backdrop->layers.front() && layer.alpha >= 1;
    SDL_SetTextureBlendMode(t, base ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (layer.scrollSpeed == 0) {
      // A still layer covers the screen whole, cropped rather than tiled with a seam.
      const float k = std::max(static_cast<float>(w) / static_cast<float>(tw),
                               static_cast<float>(h) / static_cast<float>(th));
      const SDL_FRect dst{(static_cast<float>(w) - static_cast<float>(tw) * k) / 2,
                          (static_cast<float>(h) - static_cast<float>(th) * k) / 2,
                          static_cast<float>(tw) * k, static_cast<float>(th) * k};
      SDL_RenderCopyF(renderer_, t, nullptr, &dst);
      continue;
    }
    const float tileH = static_cast<float>(th) * static_cast<float>(w) / static_cast<float>(tw);
    const float scrolled = static_cast<float>(world.GameSeconds()) * layer.scrollSpeed / pixelSize;
    const float offset = std::fmod(scrolled, tileH);
    for (float y = offset - tileH; y < static_cast<float>(h); y += tileH) {
      const SDL_FRect dst{0, y, static_cast<float>(w), tileH};
      SDL_RenderCopyF(renderer_, t, nullptr, &dst);
    }
  }
}

void SceneRenderer::DrawSprites(const World& world, int w, int h) {
  const Ref<Camera> camera = world.MainCamera();
  if (!camera) return;
  // One projection for the whole frame; per sprite only its depth matters.
  const Mat4 toClip = camera->ProjectionMatrix() * camera->ViewMatrix();
  const float screenW = static_cast<float>(w), screenH = static_cast<float>(h);
  auto toScreen = [&](Vec3 p) {
    const Vec4 c = toClip * Vec4{p.x, p.y, p.z, 1};
    const float cw = std::abs(c.w) > 1e-12f ? c.w : 1e-12f;
    return Vec2{(c.x / cw + 1) * 0.5f * screenW, (1 - c.y / cw) * 0.5f * screenH};
  };

  const float margin = static_cast<float>(std::max(w, h));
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
    if (a.flicker > 0) grow *= 1 + a.flicker * Jitter(world.FrameCount(), item.serial);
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
    const SDL_FRect dst{centre.x - dw / 2, centre.y - dh / 2, dw, dh};
    const int flip =
        (scale.x < 0 ? SDL_FLIP_HORIZONTAL : 0) | (scale.y < 0 ? SDL_FLIP_VERTICAL : 0);
    const double angle = -t.Rotation();  // SDL turns clockwise on a y-down screen
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(texture, Channel(s.color.r), Channel(s.color.g), Channel(s.color.b));
    SDL_SetTextureAlphaMod(texture, Channel(alpha));
    SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, angle, nullptr,
                      static_cast<SDL_RendererFlip>(flip));
    if (s.color.a > 1) {
      // The hit flash: the sprite again, added on top, washes it towards white.
      SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_ADD);
      SDL_SetTextureColorMod(texture, 255, 255, 255);
      // Up to two copies: a full-strength flash is the sprite twice over.
      float strength = 2 * std::min((s.color.a - 1) / 3, 1.0f) * s.flash;
      while (strength > 0) {
        SDL_SetTextureAlphaMod(texture, Channel(std::min(strength, 1.0f)));
        SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, angle, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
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

void SceneRenderer::DrawNineSlice(SDL_Texture* t, const SDL_FRect& box, float corner) {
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
      if (dst.w > 0 && dst.h > 0) SDL_RenderCopyF(renderer_, t, &src, &dst);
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
      if (image->sprite.empty()) {
        SDL_SetRenderDrawColor(renderer_, Channel(image->color.r), Channel(image->color.g),
                               Channel(image->color.b), Channel(image->color.a));
        SDL_RenderFillRectF(renderer_, &box);
        continue;
      }
      const bool pressed = held && image->Object().Get<Button>() == held;
      const Sprite& sprite =
          pressed && !image->pressedSprite.empty() ? image->pressedSprite : image->sprite;
      const float corner = image->slice * s;
      SDL_Texture* t = corner > 0 ? SpriteTexture(sprite, SliceTextureSize(corner),
                                                  SliceTextureSize(corner))
                                  : SpriteTexture(sprite, Bucket(box.w), Bucket(box.h));
      if (!t) continue;
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
      SDL_SetTextureColorMod(t, Channel(image->color.r), Channel(image->color.g),
                             Channel(image->color.b));
      SDL_SetTextureAlphaMod(t, Channel(image->color.a));
      if (corner > 0)
        DrawNineSlice(t, box, corner);
      else
        SDL_RenderCopyF(renderer_, t, nullptr, &box);
    } else if (const auto* slider = dynamic_cast<const Slider*>(c)) {
      const SDL_FRect box = rectOf(Place(slider->rect, screen));
      const float range = slider->maxValue - slider->minValue;
      const float k =
          range != 0 ? std::clamp((slider->value - slider->minValue) / range, 0.0f, 1.0f) : 0;
      SDL_SetRenderDrawColor(renderer_, 10, 16, 34, 190);
      SDL_RenderFillRectF(renderer_, &box);
      const float inset = std::max(2.0f, 4 * s);
      const SDL_FRect fill{box.x + inset, box.y + inset, (box.w - 2 * inset) * k,
                           box.h - 2 * inset};
      const Color f = slider->fill;
      SDL_SetRenderDrawColor(renderer_, Channel(f.r), Channel(f.g), Channel(f.b), Channel(f.a));
      SDL_RenderFillRectF(renderer_, &fill);
      SDL_SetRenderDrawColor(renderer_, 200, 230, 255, 160);
      SDL_RenderDrawRectF(renderer_, &box);
    } else if (const auto* text = dynamic_cast<const Text*>(c)) {
      const ScreenBox box = Place(text->rect, screen);
      int tw = 0, th = 0;
      const int px = std::max(6, static_cast<int>(text->fontSize * s + 0.5f));
      SDL_Texture* t = TextTexture(text->text, px, tw, th);
      if (!t) continue;
      const SDL_FRect dst{box.x + (box.w - static_cast<float>(tw)) * text->rect.anchor.x,
                          box.y + (box.h - static_cast<float>(th)) / 2, static_cast<float>(tw),
                          static_cast<float>(th)};
      SDL_SetTextureColorMod(t, Channel(text->color.r), Channel(text->color.g),
                             Channel(text->color.b));
      SDL_SetTextureAlphaMod(t, Channel(text->color.a));
      SDL_RenderCopyF(renderer_, t, nullptr, &dst);
    }
  }
}

void SceneRenderer::Draw(const World& world) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return;
  if (w != screenW_ || h != screenH_) {
    Forget();  // sprites were rasterised for the old size
    screenW_ = w;
    screenH_ = h;
  }
  SDL_SetRenderDrawColor(renderer_, 4, 6, 18, 255);
  SDL_RenderClear(renderer_);
  Collect(world);
  DrawBackdrop(world, w, h);
  DrawSprites(world, w, h);
  DrawUi(world, w, h);
}

}  // namespace sw::sdl

// The scene walk: a frame's objects gathered in one pass, then the backdrop, the sprites and the
// UI laid out on screen as draws.
#include "platform/sdl/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/Camera.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Matrix.h"
#include "platform/Sprite.h"
#include "platform/Transform.h"
#include "platform/Ui.h"
#include "platform/World.h"

namespace sw::sdl {
namespace {
constexpr int kMaxTexture = 4096;

Uint8 Channel(float v) {
  return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
SDL_Color Rgba(const Color& c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

// Rasterising every few pixels of size is enough: a sprite is never stretched by more than 4 px.
int Bucket(float px) {
  return std::clamp(static_cast<int>(std::ceil(px / 4.0f)) * 4, 4, kMaxTexture);
}

// A nine-slice picture is rasterised at a multiple of 12 pixels, so that its thirds fall on whole
// pixels and no cell borrows a column of its neighbour.
int SliceTextureSize(float corner) {
  return std::clamp(static_cast<int>(std::ceil(corner / 4.0f)) * 12, 12, kMaxTexture / 12 * 12);
}

bool Software(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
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
                             std::filesystem::path font, Log& log, SceneOptions options)
    : renderer_(renderer),
      options_(options),
      software_(!options.plain && Software(renderer)),
      sprites_(renderer, std::move(assets), log, options.background,
               options.plain ? TextureFormats{} : FormatsFor(options.screenFormat), software_),
      texts_(renderer, std::move(font),
             options.plain ? TextureFormats{}.blended : FormatsFor(options.screenFormat).blended),
      composer_(software_
                    ? std::make_unique<Composer>(renderer, FormatsFor(options.screenFormat).opaque)
                    : nullptr) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SceneRenderer::Describe(DrawList::Op& op, const SpriteCache::Picture& picture,
                             const SDL_Rect& src) {
  op.pixels = picture.pixels;
  // Only what is drawn at full strength can cover what lies under it.
  op.opaque = op.color.a == 255 && sprites_.Opaque(picture, src);
}

std::uint64_t SceneRenderer::PrepareComplete(const World& world) {
  for (;;) {
    const std::uint64_t picture = Prepare(world);
    if (sprites_.Settled()) return picture;
  }
}

void SceneRenderer::Collect(const World& world) {
  frame_.backdrop = nullptr;
  frame_.palette = nullptr;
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
      } else if (const auto* p = dynamic_cast<const Palette*>(component)) {
        if (!frame_.palette) frame_.palette = p;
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

const std::string& SceneRenderer::Painted(const Sprite& sprite) {
  const Palette* palette = frame_.palette;
  if (!palette || palette->variant.empty()) return sprite;
  if (palette->variant != paintedBy_) {
    painted_.clear();
    paintedBy_ = palette->variant;
  }
  auto it = painted_.find(sprite);
  if (it == painted_.end()) {
    const bool painted = std::any_of(palette->prefixes.begin(), palette->prefixes.end(),
                                     [&](const std::string& p) { return sprite.starts_with(p); });
    it = painted_.emplace(sprite, painted ? sprite + "@" + palette->variant : sprite).first;
  }
  return it->second;
}

void SceneRenderer::DrawBackdrop(const World& world, int w, int h) {
  const Backdrop* backdrop = frame_.backdrop;
  if (!backdrop) return;
  const Ref<Camera> camera = world.MainCamera();
  const float pixelSize = camera ? 1 / std::max(camera->PixelsPerUnit({}), 1e-3f) : 0.01f;
  for (const Backdrop::Layer& layer : backdrop->layers) {
    // The first layer covers everything: copying it without blending is much cheaper.
    const bool base = &layer == &backdrop->layers.front() && layer.alpha >= 1;
    // Layers over the base are mostly empty: only their stars are copied. The base is drawn
    // opaque, in the screen's own format.
    const unsigned use = !base            ? unsigned{SpriteCache::kPieces}
                         : options_.plain ? 0u
                                          : unsigned{SpriteCache::kOpaque};
    const SpriteCache::Picture picture = sprites_.Find(layer.sprite, w, 0, use);
    SDL_Texture* const t = picture.texture;
    if (!t) continue;
    const std::uint64_t key = picture.key;
    const std::vector<SDL_Rect>* const pieces = picture.pieces;
    int tw = 0, th = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
    const SDL_Color tint{255, 255, 255, Channel(layer.alpha)};
    const SDL_BlendMode blend = base ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    // A layer drawn at another size than it was rasterised (a pixel off the screen's width, or
    // grown to cover a screen of another shape) is stretched once on the software renderer, as
    // SDL would stretch it every frame, and then copied at its own size, by its pieces. `x`,
    // `y` and the size are where SDL lands the whole layer, rounding toward zero.
    const auto fitted = [&](int x, int y, int dw, int dh) {
      if (!software_ || picture.standIn || dw <= 0 || dh <= 0 || (dw == tw && dh == th))
        return false;
      const SpriteCache::Picture f = sprites_.Find(layer.sprite, w, 0, use, {dw, dh});
      if (!f.texture) return false;
      if (!f.pieces) {
        ops_.Copy(f.texture, f.key,
                  {static_cast<float>(x), static_cast<float>(y), static_cast<float>(dw),
                   static_cast<float>(dh)},
                  tint, blend);
        return true;
      }
      for (const SDL_Rect& p : *f.pieces) {
        if (y + p.y + p.h <= 0 || y + p.y >= h) continue;
        ops_.Copy(f.texture, f.key,
                  {static_cast<float>(x + p.x), static_cast<float>(y + p.y),
                   static_cast<float>(p.w), static_cast<float>(p.h)},
                  tint, blend, &p);
      }
      return true;
    };
    if (layer.scrollSpeed == 0) {
      // A still layer covers the screen whole, cropped rather than tiled with a seam.
      const float k = std::max(static_cast<float>(w) / static_cast<float>(tw),
                               static_cast<float>(h) / static_cast<float>(th));
      const SDL_FRect dst{(static_cast<float>(w) - static_cast<float>(tw) * k) / 2,
                          (static_cast<float>(h) - static_cast<float>(th) * k) / 2,
                          static_cast<float>(tw) * k, static_cast<float>(th) * k};
      const int x0 = static_cast<int>(dst.x), y0 = static_cast<int>(dst.y);
      const int dw = static_cast<int>(dst.w), dh = static_cast<int>(dst.h);
      if (!options_.plain && fitted(x0, y0, dw, dh)) continue;
      // At its own size the layer lands on whole pixels, and its stars alone give the same
      // picture.
      if (pieces && !options_.plain && dw == tw && dh == th) {
        for (const SDL_Rect& p : *pieces)
          ops_.Copy(t, key,
                    {static_cast<float>(x0 + p.x), static_cast<float>(y0 + p.y),
                     static_cast<float>(p.w), static_cast<float>(p.h)},
                    tint, blend, &p);
        continue;
      }
      ops_.Copy(t, key, dst, tint, blend);
      continue;
    }
    const float tileH = static_cast<float>(th) * static_cast<float>(w) / static_cast<float>(tw);
    const float scrolled = static_cast<float>(world.GameSeconds()) * layer.scrollSpeed / pixelSize;
    const float offset = std::fmod(scrolled, tileH);
    const bool exact = pieces && tw == w;  // a stand-in of another size is drawn whole, scaled
    for (float y = offset - tileH; y < static_cast<float>(h); y += tileH) {
      if (!exact) {
        if (!options_.plain && fitted(0, static_cast<int>(y), w, static_cast<int>(tileH))) continue;
        ops_.Copy(t, key, {0, y, static_cast<float>(w), tileH}, tint, blend);
        continue;
      }
      // Whole pixels, as the whole layer would land: the pieces meet as they lie in it.
      const float top = std::round(y);
      for (const SDL_Rect& p : *pieces) {
        const float py = top + static_cast<float>(p.y);
        if (py + static_cast<float>(p.h) <= 0 || py >= static_cast<float>(h)) continue;
        ops_.Copy(t, key,
                  {static_cast<float>(p.x), py, static_cast<float>(p.w), static_cast<float>(p.h)},
                  tint, blend, &p);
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
    const SpriteCache::Picture picture =
        sprites_.Find(Painted(s.sprite), Bucket(baseW), Bucket(baseH));
    if (!picture.texture) continue;
    const SDL_FRect dst{centre.x - dw / 2, centre.y - dh / 2, dw, dh};
    const int flip =
        (scale.x < 0 ? SDL_FLIP_HORIZONTAL : 0) | (scale.y < 0 ? SDL_FLIP_VERTICAL : 0);
    const double angle = -t.Rotation();  // SDL turns clockwise on a y-down screen
    auto copy = [&](SDL_Color color, SDL_BlendMode blend) {
      ops_.CopyTurned(picture.texture, picture.key, dst, color, blend, angle,
                      static_cast<SDL_RendererFlip>(flip))
          .pixels = picture.pixels;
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

void SceneRenderer::DrawNineSlice(const SpriteCache::Picture& picture, const SDL_FRect& box,
                                  float corner, SDL_Color color) {
  int tw = 0, th = 0;
  SDL_QueryTexture(picture.texture, nullptr, nullptr, &tw, &th);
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
      if (dst.w > 0 && dst.h > 0)
        Describe(ops_.Copy(picture.texture, picture.key, dst, color, SDL_BLENDMODE_BLEND, &src),
                 picture, src);
    }
}

void SceneRenderer::DrawUi(const World& world, int w, int h) {
  const UiArea screen{{static_cast<float>(w), static_cast<float>(h)}, world.SafeInsets()};
  const float s = UiScale(screen);
  const Button* held = world.HeldButton().Get();
  auto rectOf = [](const ScreenBox& b) { return SDL_FRect{b.x, b.y, b.w, b.h}; };
  // A button's own picture shrinks while held and pops briefly when clicked.
  auto press = [&](const Button* b) {
    if (!b) return 1.0f;
    if (b == held) return kPressedShrink;
    const std::uint64_t age = world.FrameCount() - b->clickedFrame;
    if (b->clickedFrame == 0 || age >= kClickFrames) return 1.0f;
    return 1 + kClickGrow * (1 - static_cast<float>(age) / kClickFrames);
  };
  auto feedback = [&](const Component& c) { return press(c.Object().Get<Button>()); };
  for (const auto& entry : frame_.controls) {
    const Component* const c = entry.second;
    if (const auto* image = dynamic_cast<const Image*>(c)) {
      const SDL_FRect box = ScaledAbout(rectOf(Place(image->rect, screen)), feedback(*image));
      if (image->sprite.empty()) {
        ops_.Fill(DrawList::Op::Kind::Fill, box, Rgba(image->color));
        continue;
      }
      const bool pressed = held && image->Object().Get<Button>() == held;
      const Sprite& sprite =
          pressed && !image->pressedSprite.empty() ? image->pressedSprite : image->sprite;
      DrawPicture(sprite, box, image->slice * s, Rgba(image->color));
    } else if (const auto* slider = dynamic_cast<const Slider*>(c)) {
      const SDL_FRect box = rectOf(Place(slider->rect, screen));
      const float range = slider->maxValue - slider->minValue;
      const float k =
          range != 0 ? std::clamp((slider->value - slider->minValue) / range, 0.0f, 1.0f) : 0;
      ops_.Fill(DrawList::Op::Kind::Fill, box, Rgba(slider->track));
      const float inset = std::max(2.0f, 4 * s);
      const SDL_FRect fill{box.x + inset, box.y + inset, (box.w - 2 * inset) * k,
                           box.h - 2 * inset};
      ops_.Fill(DrawList::Op::Kind::Fill, fill, Rgba(slider->fill));
      ops_.Fill(DrawList::Op::Kind::Outline, box, Rgba(slider->outline));
    } else if (const auto* text = dynamic_cast<const Text*>(c)) {
      const ScreenBox box = Place(text->rect, screen);
      const int px = std::max(6, static_cast<int>(text->fontSize * s + 0.5f));
      const TextCache::Picture picture = texts_.Find(text->text, px);
      if (!picture.texture) continue;
      const int tw = picture.w, th = picture.h;
      const float across = text->align.value_or(text->rect.anchor.x);
      const SDL_FRect dst{box.x + (box.w - static_cast<float>(tw)) * across,
                          box.y + (box.h - static_cast<float>(th)) / 2, static_cast<float>(tw),
                          static_cast<float>(th)};
      ops_.Copy(picture.texture, picture.key, dst, Rgba(text->color));
    }
  }
  DrawFocus(world.KeyFocus(), screen, press(world.KeyFocus().button.Get()));
}

// Last, over everything: the focused button is one a tap could reach, so nothing lies on it.
void SceneRenderer::DrawFocus(const FocusFrame& focus, const UiArea& screen, float feedback) {
  const Button* b = focus.button.Get();
  if (!b || focus.sprite.empty() || !b->Object().ActiveInHierarchy()) return;
  const float s = UiScale(screen), grow = focus.margin * s;
  const ScreenBox at = Place(b->rect, screen);
  const SDL_FRect box =
      ScaledAbout({at.x - grow, at.y - grow, at.w + 2 * grow, at.h + 2 * grow}, feedback);
  DrawPicture(focus.sprite, box, focus.slice * s, Rgba(focus.color));
}

void SceneRenderer::DrawPicture(const Sprite& sprite, const SDL_FRect& box, float corner,
                                SDL_Color tint) {
  const SpriteCache::Picture picture =
      corner > 0 ? sprites_.Find(sprite, SliceTextureSize(corner), SliceTextureSize(corner))
                 : sprites_.Find(sprite, Bucket(box.w), Bucket(box.h));
  if (!picture.texture) return;
  if (corner > 0) {
    DrawNineSlice(picture, box, corner, tint);
    return;
  }
  int tw = 0, th = 0;
  SDL_QueryTexture(picture.texture, nullptr, nullptr, &tw, &th);
  Describe(ops_.Copy(picture.texture, picture.key, box, tint), picture, {0, 0, tw, th});
}

std::uint64_t SceneRenderer::Prepare(const World& world) {
  ops_.Clear();
  ++draws_;
  // A logical size (a screen pinned to another's) is what the picture is laid out for; SDL
  // scales it into the window.
  int w = 0, h = 0;
  SDL_RenderGetLogicalSize(renderer_, &w, &h);
  if ((w <= 0 || h <= 0) &&
      (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0))
    return 0;
  const bool resized = w != screenW_ || h != screenH_;
  if (resized) {
    // In the background the old sizes stand in until the new ones are ready.
    if (sprites_.Background())
      texts_.Clear();
    else
      texts_.Forget();
    screenW_ = w;
    screenH_ = h;
  }
  sprites_.BeginFrame(draws_, resized);
  texts_.BeginFrame(draws_);
  Collect(world);
  DrawBackdrop(world, w, h);
  DrawSprites(world, w, h);
  DrawUi(world, w, h);
  return ops_.Hash(w, h);
}

void SceneRenderer::Render() {
  if (composer_)
    composer_->Render(ops_, screenW_, screenH_);
  else
    ops_.Render(renderer_);
}

void SceneRenderer::Draw(const World& world) {
  PrepareComplete(world);
  Render();
}

}  // namespace sw::sdl

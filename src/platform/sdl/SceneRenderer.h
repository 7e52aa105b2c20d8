#pragma once

// The scene walk: which objects a frame shows, and where and how each is drawn.

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Math.h"
#include "platform/Sprite.h"
#include "platform/sdl/Composer.h"
#include "platform/sdl/DrawList.h"
#include "platform/sdl/SpriteCache.h"
#include "platform/sdl/TextCache.h"

namespace sw {
class Backdrop;
class Component;
class Palette;
struct FocusFrame;
struct UiArea;
class Log;
class SpriteRenderer;
class World;
}  // namespace sw

namespace sw::sdl {

// How a scene renderer draws.
struct SceneOptions {
  // The pixel format of the picture the renderer draws into (the window's, or a surface's):
  // textures are made to match it. Unknown: textures as the pictures come.
  Uint32 screenFormat = SDL_PIXELFORMAT_UNKNOWN;
  // Sprites are rasterised on a thread of their own: until one is ready an older size of it is
  // drawn scaled, or nothing, so a frame never waits for SVG work.
  bool background = false;
  // Every draw made as gathered, whole, with textures as the pictures come: the plain picture
  // that what the software renderer leaves out and cuts must not change.
  bool plain = false;
};

// Draws a world with an SDL renderer: the backdrop, the sprites by depth, then the UI. SVG
// sprites are rasterised at the size they are shown; sizes no longer shown are dropped a while
// after the screen size changes. A frame is first gathered into a list of draws, whose hash tells
// whether the picture changed at all. On SDL's software renderer the draws are made by the
// composer, which leaves out what the picture does not show.
class SceneRenderer {
 public:
  SceneRenderer(SDL_Renderer* renderer, std::filesystem::path assets, std::filesystem::path font,
                Log& log, SceneOptions options = {});
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // PrepareComplete and Render in one.
  void Draw(const World& world);
  // Gathers what the frame would draw; returns a hash of it: equal hashes, equal pictures.
  std::uint64_t Prepare(const World& world);
  // Draws what the last Prepare gathered.
  void Render();
  // Sprites still being rasterised in the background.
  bool Pending() const { return sprites_.Pending(); }
  // What the renderer's target holds is lost (a window's surface made anew): the next Render
  // draws every pixel.
  void Forget() {
    if (composer_) composer_->Forget();
  }
  // Prepare, waiting for every sprite the frame shows to be rasterised: for pictures that are
  // kept (screenshots), which must not miss a sprite that is still being made.
  std::uint64_t PrepareComplete(const World& world);

  std::size_t TextureCount() const { return sprites_.TextureCount(); }
  std::size_t DrawCount() const { return ops_.Size(); }
  // What the last Render made of the draws; null when it made every one as gathered.
  const Composer::Counts* Composed() const { return composer_ ? &composer_->Last() : nullptr; }

 private:
  // What one frame draws, gathered in a single walk over the objects.
  struct SpriteItem {
    Vec3 position;
    std::uint64_t serial;
    const SpriteRenderer* sprite;
  };
  struct Frame {
    const Backdrop* backdrop = nullptr;
    const Palette* palette = nullptr;
    std::vector<SpriteItem> sprites;
    std::vector<std::pair<int, const Component*>> controls;  // UI by layer
  };
  void Collect(const World& world);
  // The sprite a renderer's sprite is drawn as under the frame's palette.
  const std::string& Painted(const Sprite& sprite);
  void DrawBackdrop(const World& world, int w, int h);
  void DrawSprites(const World& world, int w, int h);
  void DrawUi(const World& world, int w, int h);
  // The keys' focus around its button, grown or shrunk by the button's press `feedback`.
  void DrawFocus(const FocusFrame& focus, const UiArea& screen, float feedback);
  // A UI picture in `box`: nine-sliced with corners of `corner` pixels, or whole when 0.
  void DrawPicture(const Sprite& sprite, const SDL_FRect& box, float corner, SDL_Color tint);
  void DrawNineSlice(const SpriteCache::Picture& picture, const SDL_FRect& box, float corner,
                     SDL_Color color);

  // The picture a drawn image gives its draw: its pixels, and whether `src` of it is opaque.
  void Describe(DrawList::Op& op, const SpriteCache::Picture& picture, const SDL_Rect& src);

  SDL_Renderer* renderer_;
  SceneOptions options_;
  bool software_;
  SpriteCache sprites_;
  TextCache texts_;
  DrawList ops_;
  std::unique_ptr<Composer> composer_;  // on the software renderer
  std::uint64_t draws_ = 0;             // frames prepared
  int screenW_ = 0, screenH_ = 0;
  Frame frame_;  // kept between frames so its vectors are not reallocated
  // Sprite names as the palette `paintedBy_` paints them, so a frame builds no name.
  std::unordered_map<std::string, std::string> painted_;
  std::string paintedBy_;
};

}  // namespace sw::sdl

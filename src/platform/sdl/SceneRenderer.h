#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/Math.h"

namespace sw {
class Backdrop;
class Component;
class Log;
class SpriteRenderer;
class World;
}  // namespace sw

namespace sw::sdl {

// Draws a world with an SDL renderer: the backdrop, the sprites by depth, then the UI. SVG
// sprites are rasterised at the size they are shown and kept until the screen size changes.
class SceneRenderer {
 public:
  SceneRenderer(SDL_Renderer* renderer, std::filesystem::path assets, std::filesystem::path font,
                Log& log);
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;
  ~SceneRenderer();

  void Draw(const World& world);

  std::size_t TextureCount() const { return textureCount_; }

 private:
  struct TextureDeleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
  };
  using Texture = std::unique_ptr<SDL_Texture, TextureDeleter>;
  struct FontDeleter {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
  };

  SDL_Texture* SpriteTexture(const std::string& name, int widthPx, int heightPx);
  SDL_Texture* TextTexture(const std::string& text, int pixelSize, int& w, int& h);
  // What one frame draws, gathered in a single walk over the objects.
  struct SpriteItem {
    Vec3 position;
    std::uint64_t serial;
    const SpriteRenderer* sprite;
  };
  struct Frame {
    const Backdrop* backdrop = nullptr;
    std::vector<SpriteItem> sprites;
    std::vector<std::pair<int, const Component*>> controls;  // UI by layer
  };
  void Collect(const World& world);
  void DrawBackdrop(const World& world, int w, int h);
  void DrawSprites(const World& world, int w, int h);
  void DrawUi(const World& world, int w, int h);
  void DrawNineSlice(SDL_Texture* texture, const SDL_FRect& box, float corner);
  void Forget();

  SDL_Renderer* renderer_;
  std::filesystem::path assets_;
  std::filesystem::path font_;
  Log& log_;
  // One entry per sprite name: its file, and the sizes it has been rasterised at.
  struct SpriteEntry {
    std::string svg;
    bool missing = false;  // no usable file; logged once
    std::vector<std::tuple<int, int, Texture>> sizes;
  };
  std::unordered_map<std::string, SpriteEntry> sprites_;
  std::size_t textureCount_ = 0;
  std::map<int, std::unique_ptr<TTF_Font, FontDeleter>> fonts_;
  struct TextEntry {
    Texture texture;
    int w, h;
  };
  std::map<std::pair<std::string, int>, TextEntry> texts_;
  int screenW_ = 0, screenH_ = 0;
  Frame frame_;  // kept between frames so its vectors are not reallocated
};

}  // namespace sw::sdl

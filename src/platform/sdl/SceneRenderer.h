#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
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
// sprites are rasterised at the size they are shown; sizes no longer shown are dropped a while
// after the screen size changes. A frame is first gathered into a list of draws, whose hash tells
// whether the picture changed at all.
class SceneRenderer {
 public:
  // With `background`, sprites are rasterised on a thread of their own: until one is ready an
  // older size of it is drawn scaled, or nothing, so a frame never waits for SVG work.
  SceneRenderer(SDL_Renderer* renderer, std::filesystem::path assets, std::filesystem::path font,
                Log& log, bool background = false);
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;
  ~SceneRenderer();

  // PrepareComplete and Render in one.
  void Draw(const World& world);
  // Gathers what the frame would draw; returns a hash of it: equal hashes, equal pictures.
  std::uint64_t Prepare(const World& world);
  // Draws what the last Prepare gathered.
  void Render();
  // Sprites still being rasterised in the background.
  bool Pending() const;
  // Prepare, waiting for every sprite the frame shows to be rasterised: for pictures that are
  // kept (screenshots), which must not miss a sprite that is still being made.
  std::uint64_t PrepareComplete(const World& world);

  std::size_t TextureCount() const { return textureCount_; }
  std::size_t DrawCount() const { return ops_.size(); }

 private:
  struct TextureDeleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
  };
  using Texture = std::unique_ptr<SDL_Texture, TextureDeleter>;
  struct FontDeleter {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
  };

  struct Rastered;
  // The sprite at this size, or while that is being made (in the background) another size of it;
  // null when there is none yet. `pieces`: wanted, the parts of it that are not transparent.
  SDL_Texture* SpriteTexture(const std::string& name, int widthPx, int heightPx,
                             const std::vector<SDL_Rect>** pieces = nullptr);
  SDL_Texture* TextTexture(const std::string& text, int pixelSize, int& w, int& h);
  void Adopt(Rastered&& done);
  struct Size;
  // The rasterised sprite into `size`'s texture (and, with `scan`, its opaque pieces); false
  // when the renderer cannot make the texture.
  bool Upload(Size& size, SDL_Surface* surface, bool scan);
  void Sweep();

  // One draw of a frame. `key` names the picture copied (which sprite at which size, which text).
  struct Op {
    enum class Kind : std::uint8_t { Copy, Fill, Outline } kind = Kind::Copy;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    bool whole = true;  // the whole texture, else `src`
    bool ex = false;    // turned or flipped
    SDL_Color color{255, 255, 255, 255};
    SDL_Texture* texture = nullptr;
    std::uint64_t key = 0;
    SDL_Rect src{};
    SDL_FRect dst{};
    double angle = 0;
  };
  void Copy(SDL_Texture* t, std::uint64_t key, const SDL_FRect& dst, SDL_Color color,
            SDL_BlendMode blend = SDL_BLENDMODE_BLEND, const SDL_Rect* src = nullptr);
  void Fill(Op::Kind kind, const SDL_FRect& rect, SDL_Color color);
  std::vector<Op> ops_;
  std::uint64_t lastKey_ = 0;  // of the texture the last lookup returned
  std::uint64_t draws_ = 0;    // frames prepared
  std::uint64_t resizedAt_ = 0;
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
  void DrawNineSlice(SDL_Texture* texture, std::uint64_t key, const SDL_FRect& box, float corner,
                     SDL_Color color);
  void Forget();

  SDL_Renderer* renderer_;
  std::filesystem::path assets_;
  std::filesystem::path font_;
  Log& log_;
  // One entry per sprite name: its file, and the sizes it has been rasterised at.
  struct Size {
    int w, h;
    Texture texture;  // null while it is being made
    std::uint64_t key;
    std::uint64_t used;            // the frame that last drew it
    std::vector<SDL_Rect> pieces;  // where it is not transparent
    bool scanned = false;
  };
  struct SpriteEntry {
    std::shared_ptr<const std::string> svg;
    bool missing = false;  // no usable file; logged once
    std::vector<Size> sizes;
  };
  // Background rasterising: jobs in, surfaces out.
  struct Rastered {
    std::string name;
    int w, h;
    bool scan;
    SDL_Surface* surface;
    std::string error;
  };
  struct Job {
    std::string name;
    std::shared_ptr<const std::string> svg;
    int w, h;
    bool scan;
  };
  bool background_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable finished_;  // a job is done
  std::deque<Job> jobs_;
  std::vector<Rastered> done_;
  std::size_t inFlight_ = 0;
  bool stopping_ = false;
  std::thread worker_;
  std::unordered_map<std::string, SpriteEntry> sprites_;
  std::size_t textureCount_ = 0;
  std::map<int, std::unique_ptr<TTF_Font, FontDeleter>> fonts_;
  struct TextEntry {
    Texture texture;
    int w, h;
    std::uint64_t used;  // the frame that last drew it
  };
  std::map<std::pair<std::string, int>, TextEntry> texts_;
  int screenW_ = 0, screenH_ = 0;
  Frame frame_;  // kept between frames so its vectors are not reallocated
};

}  // namespace sw::sdl

#pragma once

// The sprite cache: SVG sprites rasterised at the sizes they are shown, on a thread of their own
// when asked to, and the textures made of them, dropped a while after the screen size changes.

#include <SDL.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/sdl/Owners.h"
#include "platform/sdl/Pixels.h"

namespace sw {
class Log;
}

namespace sw::sdl {

class SpriteCache {
 public:
  // With `background`, sprites are rasterised on a thread of their own: until one is ready an
  // older size of it stands in, or nothing, so a frame never waits for SVG work. Textures are
  // made in `formats`; with `keepPixels` sprites and UI pictures keep their pixels beside the
  // texture.
  SpriteCache(SDL_Renderer* renderer, std::filesystem::path assets, Log& log, bool background,
              TextureFormats formats = {}, bool keepPixels = false);
  SpriteCache(const SpriteCache&) = delete;
  SpriteCache& operator=(const SpriteCache&) = delete;
  ~SpriteCache();

  bool Background() const { return background_; }

  struct Picture {
    SDL_Texture* texture = nullptr;  // null when there is none yet
    std::uint64_t key = 0;
    // Asked for: where the picture is not transparent; null when not known for this texture.
    const std::vector<SDL_Rect>* pieces = nullptr;
    // The texture's pixels, kept for sprites and UI pictures when asked to; null when not.
    const SDL_Surface* pixels = nullptr;
    bool standIn = false;  // another size of it, while the one asked for is being made
  };
  // What a picture is looked up for: its opaque pieces, or to be drawn opaque (in the screen's
  // own format, its alpha dropped: a layer that covers what lies under it).
  enum Use : unsigned { kPieces = 1, kOpaque = 2 };
  // Before the frame numbered `frame` looks up any sprite; `resized`: the screen changed size.
  void BeginFrame(std::uint64_t frame, bool resized);
  // The sprite at this size, or while that is being made (in the background) another size of it.
  // With `fit`, the sprite rasterised at this size and then stretched to `fit`, pixel for pixel
  // as SDL's nearest-neighbour scaling stretches it; no other size stands in for it.
  Picture Find(const std::string& name, int widthPx, int heightPx, unsigned use = 0,
               SDL_Point fit = {0, 0});
  // Whether `src` of a picture with kept pixels is opaque all over; false when not known.
  bool Opaque(const Picture& picture, const SDL_Rect& src);
  // Sprites still being rasterised in the background.
  bool Pending() const;
  // True when nothing is being rasterised nor waits to be taken in; else waits until nothing is
  // being rasterised, for the next frame to take them all in.
  bool Settled();
  void Forget();

  std::size_t TextureCount() const { return textureCount_; }

 private:
  // One entry per sprite name: its file, and the sizes it has been rasterised at.
  struct Size {
    int w, h;
    bool opaque;
    SDL_Point fit;
    TexturePtr texture;  // null while it is being made
    std::uint64_t key;
    std::uint64_t used;            // the frame that last drew it
    std::vector<SDL_Rect> pieces;  // where it is not transparent
    bool scanned = false;
    SurfacePtr pixels;  // the texture's, when kept
  };
  struct Entry {
    std::shared_ptr<const std::string> svg;
    bool missing = false;  // no usable file; logged once
    std::vector<Size> sizes;
  };
  // Background rasterising: jobs in, surfaces out.
  // A rasterised picture ready to be made a texture: its pixels, in `layout` (the surface's own
  // format, or the texture's when a large one was rewritten in place), and its pieces.
  struct Raster {
    SurfacePtr surface;
    Uint32 layout = SDL_PIXELFORMAT_UNKNOWN;
    std::vector<SDL_Rect> pieces;
    bool scanned = false;
  };
  struct Rastered {
    std::string name;
    int w, h;
    bool opaque;
    SDL_Point fit;
    Raster raster;
    std::string error;
  };
  struct Job {
    std::string name;
    std::shared_ptr<const std::string> svg;
    int w, h;
    bool opaque, scan;
    SDL_Point fit;
  };

  // Rasterised, stretched to `fit` when given, in the texture format for its use and, with
  // `scan`, with its opaque pieces; no surface, with `error` saying why, on failure.
  Raster Make(const std::string& svg, int w, int h, bool opaque, SDL_Point fit, bool scan,
              std::string& error) const;
  // Takes in a finished job; its surface is freed once uploaded, unless kept.
  void Adopt(Rastered done);
  // The rasterised sprite into `size`'s texture, with its pieces; false when the renderer
  // cannot make the texture.
  bool Upload(Size& size, Raster raster);
  void Sweep();

  SDL_Renderer* renderer_;
  std::filesystem::path assets_;
  Log& log_;
  bool background_;
  TextureFormats formats_;
  bool keepPixels_;
  std::uint64_t frame_ = 0;
  std::uint64_t resizedAt_ = 0;
  std::unordered_map<std::string, Entry> sprites_;
  std::size_t textureCount_ = 0;
  // Answers of Opaque, by picture and part.
  struct Part {
    std::uint64_t key;
    int x, y, w, h;
    bool operator==(const Part&) const = default;
  };
  struct PartHash {
    std::size_t operator()(const Part& p) const;
  };
  std::unordered_map<Part, bool, PartHash> opaque_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable finished_;  // a job is done
  std::deque<Job> jobs_;
  std::vector<Rastered> done_;
  std::size_t inFlight_ = 0;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace sw::sdl

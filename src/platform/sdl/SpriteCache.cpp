// The sprite cache: rasterising SVG sprites, in the background or at once, and keeping their
// textures by size.
#include "platform/sdl/SpriteCache.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/Hash.h"
#include "platform/Log.h"
#include "platform/Recolour.h"
#include "platform/sdl/DrawList.h"

namespace sw::sdl {
namespace {

// Pictures up to this many pixels keep them beside their texture when asked to: sprites (a boss
// on a large screen too) and the UI's pieces.
constexpr int kKeptPixels = 1024 * 1024;

// The stream reads the SVG text where it lies, so `svg` must outlive the call. It is closed here
// because the loader leaves it open, whether or not a surface came back.
SurfacePtr Rasterise(const std::string& svg, int w, int h, std::string& error) {
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  SurfacePtr surface(rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr);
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
  // Reads a pixel as 32 bits, so it holds only for four-byte formats; `fourBytes` keeps the scan
  // from running on others. Any alpha above zero counts as not empty.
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
      // The box starts inside out, so the first pixel found sets all four sides; `x1` still at -1
      // afterwards means the cell was empty.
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
      // With a run from x 3 to 15 (x 3, w 13) and the next cell at 16, 3 + 13 >= 16 joins them,
      // even if that cell's box starts at 20: the few empty columns between are copied too. A run
      // ending short of the cell's edge starts a new piece instead.
      if (open && run.x + run.w >= cx) {  // touches the run: grow it
        const int top = std::min(run.y, box.y), bottom = std::max(run.y + run.h, box.y + box.h);
        run = {run.x, top, box.x + box.w - run.x, bottom - top};
      } else {
        if (open) pieces.push_back(run);
        run = box;
        open = true;
      }
    }
    // A run ends with its row of cells, so pieces from different rows never overlap.
    if (open) pieces.push_back(run);
  }
  SDL_UnlockSurface(s);
  // Without an alpha channel to test, the whole picture is one piece.
  if (!fourBytes) pieces.push_back({0, 0, s->w, s->h});
  return pieces;
}

}  // namespace

// Mixes the same five values that Part's equality compares, so equal parts hash alike.
std::size_t SpriteCache::PartHash::operator()(const Part& p) const {
  Hasher h(p.key);
  for (int v : {p.x, p.y, p.w, p.h}) h.AddWord(static_cast<std::uint32_t>(v));
  return static_cast<std::size_t>(h.Value());
}

SpriteCache::SpriteCache(SDL_Renderer* renderer, std::filesystem::path assets, Log& log,
                         bool background, TextureFormats formats, bool keepPixels)
    : renderer_(renderer),
      assets_(std::move(assets)),
      log_(log),
      background_(background),
      formats_(formats),
      keepPixels_(keepPixels) {
  if (!background_) return;
  // The worker holds the mutex except while Make runs, so lookups can queue jobs during the slow
  // part. It owns its job by then, and `jobs_` may change freely.
  worker_ = std::thread([this] {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      // Stopping comes before the queue: jobs still waiting are dropped, and only the one in hand
      // is finished.
      if (stopping_) return;
      Job job = std::move(jobs_.front());
      jobs_.pop_front();
      lock.unlock();
      Rastered r{job.name, job.w, job.h, job.opaque, job.fit, {}, {}};
      r.raster = Make(*job.svg, job.w, job.h, job.opaque, job.fit, job.scan, r.error);
      lock.lock();
      done_.push_back(std::move(r));
      finished_.notify_all();
    }
  });
}

SpriteCache::~SpriteCache() {
  if (worker_.joinable()) {
    {
      // Set under the lock, or the worker could test the flag, miss the change and then sleep
      // through the wake-up. The join comes before any member it uses is destroyed.
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
  }
}

// Drops the textures but keeps each entry's SVG text and its `missing` mark, so the next Find
// rasterises again without reading the file.
void SpriteCache::Forget() {
  for (auto& [name, entry] : sprites_) entry.sizes.clear();
  textureCount_ = 0;
  opaque_.clear();
}

// Runs on the worker or on the caller's thread, so it touches its arguments and `formats_` but not
// the renderer or the cache's maps.
SpriteCache::Raster SpriteCache::Make(const std::string& svg, int w, int h, bool opaque,
                                      SDL_Point fit, bool scan, std::string& error) const {
  Raster r;
  r.surface = Rasterise(svg, w, h, error);
  if (!r.surface) return r;
  if (fit.x > 0 && fit.y > 0 && (fit.x != r.surface->w || fit.y != r.surface->h)) {
    const SDL_Rect whole{0, 0, r.surface->w, r.surface->h};
    r.surface = StretchedPart(r.surface.get(), whole, fit.x, fit.y, {0, 0, fit.x, fit.y});
    if (!r.surface) {
      error = "cannot stretch it";
      return r;
    }
  }
  // Scanned after stretching, so the pieces are in the final picture's coordinates, and before
  // conversion, since an opaque format may have no alpha left to look at.
  if (scan) {
    r.pieces = OpaquePieces(r.surface.get());
    r.scanned = true;
  }
  r.layout = r.surface->format->format;
  const Uint32 format = opaque ? formats_.opaque : formats_.blended;
  if (format == SDL_PIXELFORMAT_UNKNOWN || format == r.layout) return r;
  // A picture of the screen's size is rewritten where it lies; a small one, which may keep its
  // pixels, is converted whole.
  if (r.surface->w * r.surface->h > kKeptPixels && RewriteInPlace(r.surface.get(), format)) {
    // The surface's own format field still names the old layout. This difference is how Upload
    // tells a rewritten picture.
    r.layout = format;
    return r;
  }
  r.surface = Converted(std::move(r.surface), format);
  if (!r.surface) {
    error = SDL_GetError();
    return r;
  }
  r.layout = format;
  return r;
}

// Each answer is worked out once per picture key and part, then remembered until Forget. Without
// pixels nothing is stored, so a later picture that has them can still be tested.
bool SpriteCache::Opaque(const Picture& picture, const SDL_Rect& src) {
  if (!picture.pixels) return false;
  const Part part{picture.key, src.x, src.y, src.w, src.h};
  if (const auto it = opaque_.find(part); it != opaque_.end()) return it->second;
  const bool opaque = sdl::Opaque(picture.pixels, src);
  opaque_.emplace(part, opaque);
  return opaque;
}

bool SpriteCache::Pending() const {
  std::lock_guard lock(mutex_);
  return inFlight_ > 0;
}

// `inFlight_` counts jobs from queueing until Adopt, so it equals `done_.size()` once the worker
// has nothing left. With 3 in flight and 1 done this waits for the other 2 and returns false;
// after BeginFrame adopts all 3, the next call returns true.
bool SpriteCache::Settled() {
  std::unique_lock lock(mutex_);
  if (inFlight_ == done_.size()) return done_.empty();
  finished_.wait(lock, [this] { return inFlight_ == done_.size(); });
  return false;
}

void SpriteCache::BeginFrame(std::uint64_t frame, bool resized) {
  frame_ = frame;
  if (resized) {
    if (background_)
      resizedAt_ = frame_;  // the old sizes stand in until the new ones are ready
    else
      Forget();  // sprites were rasterised for the old size
  }
  if (!background_) return;
  std::vector<Rastered> ready;
  {
    std::lock_guard lock(mutex_);
    // Swapped out under the lock and adopted outside it, so texture uploads don't hold up the
    // worker.
    ready.swap(done_);
  }
  for (Rastered& r : ready) Adopt(std::move(r));
  // For a resize at frame 500 the earliest sweep is at frame 621, and later while jobs are
  // pending; another resize starts the count again.
  if (resizedAt_ != 0 && frame_ > resizedAt_ + 120 && !Pending()) {
    Sweep();
    resizedAt_ = 0;
  }
}

void SpriteCache::Adopt(Rastered r) {
  --inFlight_;
  Entry& entry = sprites_[r.name];
  // Found again by its measurements, since the vector may have moved its elements since the job
  // was queued. If the size is gone, the raster is simply dropped.
  auto size = std::find_if(entry.sizes.begin(), entry.sizes.end(), [&](const Size& z) {
    return z.w == r.w && z.h == r.h && z.opaque == r.opaque && z.fit.x == r.fit.x &&
           z.fit.y == r.fit.y;
  });
  if (!r.raster.surface) {
    if (!entry.missing) log_.Write("render: cannot draw '" + r.name + ".svg': " + r.error);
    entry.missing = true;
    if (size != entry.sizes.end()) entry.sizes.erase(size);
    return;
  }
  // A failed upload removes the placeholder without marking the sprite missing, so a later Find
  // queues it afresh.
  if (size != entry.sizes.end() && !Upload(*size, std::move(r.raster))) entry.sizes.erase(size);
}

// Sizes that no frame has drawn for a while after the screen changed size.
void SpriteCache::Sweep() {
  constexpr std::uint64_t kUnused = 60;
  for (auto& [name, entry] : sprites_)
    std::erase_if(entry.sizes, [&](const Size& z) {
      // At frame 621, sizes last used at frame 560 or before go. Those without a texture stay, as
      // Adopt still has to find them.
      const bool drop = z.texture && z.used + kUnused < frame_;
      if (drop) --textureCount_;
      return drop;
    });
}

SpriteCache::Picture SpriteCache::Find(const std::string& name, int widthPx, int heightPx,
                                       unsigned use, SDL_Point fit) {
  const bool pieces = (use & kPieces) != 0, opaque = (use & kOpaque) != 0;
  const auto same = [&](const Size& z) {
    return z.w == widthPx && z.h == heightPx && z.opaque == opaque && z.fit.x == fit.x &&
           z.fit.y == fit.y;
  };
  Entry& entry = sprites_[name];
  if (entry.missing) return {};
  for (Size& z : entry.sizes)
    if (same(z) && z.texture) {
      z.used = frame_;
      // `pieces` points into `entry.sizes`, so it holds only until that vector next changes.
      return {z.texture.get(), z.key, pieces && z.scanned ? &z.pieces : nullptr, z.pixels.get()};
    }

  if (!entry.svg) {
    const std::string file(SpriteFile(name));
    std::ifstream in(assets_ / (file + ".svg"), std::ios::binary);
    std::stringstream text;
    if (in) text << in.rdbuf();
    const std::optional<Recolouring> variant = VariantOf(name);
    if (!variant) {
      entry.missing = true;
      log_.Write("render: cannot read the variant of sprite '" + name + "'");
      return {};
    }
    // Shared with queued jobs, so the worker can read the text without the lock and without a copy
    // for each size.
    entry.svg = std::make_shared<const std::string>(Recolour(text.str(), *variant));
    if (text.str().empty()) {
      entry.missing = true;
      log_.Write("render: no sprite file '" + file + ".svg'");
      return {};
    }
  }
  const auto wanted = std::find_if(entry.sizes.begin(), entry.sizes.end(), same);
  // An opaque picture, and one stretched, is another texture of the same sprite, with other
  // pixels.
  std::string variant = name;
  if (opaque) variant += "/opaque";
  // Sprite "a", opaque and fitted to 320 x 200, becomes "a/opaque/320x200", so its key differs
  // from the plain sprite's and Opaque's answers don't mix.
  if (fit.x > 0) variant += "/" + std::to_string(fit.x) + "x" + std::to_string(fit.y);
  const std::uint64_t key = KeyOf(variant, widthPx, heightPx);
  if (background_) {
    if (wanted == entry.sizes.end()) {
      // The placeholder goes in at once, without a texture: later lookups of this size find it and
      // queue no second job.
      entry.sizes.push_back(
          {widthPx, heightPx, opaque, fit, nullptr, key, frame_, {}, false, nullptr});
      {
        std::lock_guard lock(mutex_);
        jobs_.push_back({name, entry.svg, widthPx, heightPx, opaque, pieces, fit});
        ++inFlight_;
      }
      wake_.notify_one();
    }
    // Meanwhile the size nearest in width stands in, drawn scaled.
    Size* stand = nullptr;
    // Asked for width 100 with 64 and 128 at hand, 128 wins (28 away against 36); on a tie the
    // earlier one stays.
    for (Size& z : entry.sizes)
      if (z.texture && z.opaque == opaque && fit.x == 0 && z.fit.x == 0 &&
          (!stand || std::abs(z.w - widthPx) < std::abs(stand->w - widthPx)))
        stand = &z;
    if (!stand) return {};
    stand->used = frame_;
    return {stand->texture.get(), stand->key, nullptr, stand->pixels.get(), true};
  }

  std::string error;
  Raster raster = Make(*entry.svg, widthPx, heightPx, opaque, fit, pieces, error);
  if (!raster.surface) {
    entry.missing = true;
    log_.Write("render: cannot draw '" + name + ".svg': " + error);
    return {};
  }
  Size& z = entry.sizes.emplace_back(
      Size{widthPx, heightPx, opaque, fit, nullptr, key, frame_, {}, false, nullptr});
  if (!Upload(z, std::move(raster))) {
    // Unlike a failed rasterising, this leaves the sprite usable: the next Find tries again.
    entry.sizes.pop_back();
    return {};
  }
  return {z.texture.get(), z.key, pieces ? &z.pieces : nullptr, z.pixels.get()};
}

bool SpriteCache::Upload(Size& size, Raster raster) {
  SDL_Surface* const surface = raster.surface.get();
  size.pieces = std::move(raster.pieces);
  size.scanned = raster.scanned;
  // The surface's format no longer describes rewritten pixels, so SDL must not convert from it:
  // the texture is made in `layout` and the bytes are copied as they are.
  const bool rewritten = raster.layout != surface->format->format;
  if (rewritten) {
    size.texture.reset(SDL_CreateTexture(renderer_, raster.layout, SDL_TEXTUREACCESS_STATIC,
                                         surface->w, surface->h));
    if (size.texture &&
        SDL_UpdateTexture(size.texture.get(), nullptr, surface->pixels, surface->pitch) != 0)
      size.texture.reset();
  } else {
    size.texture.reset(SDL_CreateTextureFromSurface(renderer_, surface));
  }
  if (!size.texture) return false;
  SDL_SetTextureBlendMode(size.texture.get(), SDL_BLENDMODE_BLEND);
  ++textureCount_;
  // The backdrop's layers (looked up for their pieces, or opaque) are drawn at their own size.
  if (keepPixels_ && !rewritten && !size.opaque && !size.scanned &&
      surface->w * surface->h <= kKeptPixels)
    size.pixels = std::move(raster.surface);
  return true;
}

}  // namespace sw::sdl

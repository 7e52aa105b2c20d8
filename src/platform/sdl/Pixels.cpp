// Pixels on the CPU side: texture formats for a screen, opacity, and exact stretched parts.
#include "platform/sdl/Pixels.h"

#include <cstdint>
#include <cstring>

namespace sw::sdl {
namespace {

// Pitch counts bytes and may include padding after the last pixel, so rows are stepped by it and
// not by width. The product is widened first so a tall surface can't overflow int.
const Uint8* Row(const SDL_Surface* s, int y) {
  return static_cast<const Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
}

}  // namespace

TextureFormats FormatsFor(Uint32 screen) {
  int bpp = 0;
  Uint32 r = 0, g = 0, b = 0, a = 0;
  // FourCC codes don't carry the type and layout fields the next tests read, so they are turned
  // away first.
  if (screen == SDL_PIXELFORMAT_UNKNOWN || SDL_ISPIXELFORMAT_FOURCC(screen) ||
      SDL_PIXELTYPE(screen) != SDL_PIXELTYPE_PACKED32 ||
      SDL_PIXELLAYOUT(screen) != SDL_PACKEDLAYOUT_8888 ||
      SDL_PixelFormatEnumToMasks(screen, &bpp, &r, &g, &b, &a) != SDL_TRUE || bpp != 32)
    return {};
  // A screen without alpha has a spare byte where blended textures keep theirs.
  const Uint32 alpha = a != 0 ? a : ~(r | g | b);
  // For example, masks FF0000, FF00 and FF without alpha leave FF000000 spare, so XRGB8888 gets
  // ARGB8888 for blending.
  const Uint32 blended = SDL_MasksToPixelFormatEnum(32, r, g, b, alpha);
  if (blended == SDL_PIXELFORMAT_UNKNOWN) return {};
  return {blended, screen};
}

SurfacePtr Converted(SurfacePtr surface, Uint32 format) {
  if (!surface || format == SDL_PIXELFORMAT_UNKNOWN || surface->format->format == format)
    return surface;
  // The source is freed on return even if the conversion fails, so the caller can't fall back to
  // it.
  return SurfacePtr(SDL_ConvertSurfaceFormat(surface.get(), format, 0));
}

bool RewriteInPlace(SDL_Surface* s, Uint32 format) {
  int bpp = 0;
  Uint32 r = 0, g = 0, b = 0, a = 0;
  const SDL_PixelFormat* f = s->format;
  // A loss of 0 means a full eight bits in that channel. Every test comes before the first write,
  // which is what leaves a refused surface unchanged.
  if (SDL_MUSTLOCK(s) || f->BytesPerPixel != 4 || f->Rloss || f->Gloss || f->Bloss ||
      (f->Amask && f->Aloss) || SDL_PIXELLAYOUT(format) != SDL_PACKEDLAYOUT_8888 ||
      SDL_PixelFormatEnumToMasks(format, &bpp, &r, &g, &b, &a) != SDL_TRUE || bpp != 32)
    return false;
  const int toR = __builtin_ctz(r), toG = __builtin_ctz(g), toB = __builtin_ctz(b);
  // Without alpha the spare byte is set, as for an opaque pixel.
  const Uint32 spare = a ? 0 : ~(r | g | b);
  // Counting the trailing zeros of 0 is undefined, so a missing alpha mask is tested for first.
  const int toA = a ? __builtin_ctz(a) : 0;
  for (int y = 0; y < s->h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) +
                                          static_cast<std::ptrdiff_t>(y) * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      const Uint32 p = row[x];
      const Uint32 alpha = f->Amask ? (p & f->Amask) >> f->Ashift : 0xFF;
      // ARGB 80112233 becomes 80332211 in ABGR. The shifts out still come from the surface's old
      // format, so a second call would scramble the channels.
      row[x] = ((p & f->Rmask) >> f->Rshift) << toR | ((p & f->Gmask) >> f->Gshift) << toG |
               ((p & f->Bmask) >> f->Bshift) << toB | (a ? alpha << toA : spare);
    }
  }
  return true;
}

bool Opaque(const SDL_Surface* s, const SDL_Rect& rect) {
  // False is the cautious answer: a surface that can't be read directly counts as see-through.
  if (SDL_MUSTLOCK(s) || rect.x < 0 || rect.y < 0 || rect.x + rect.w > s->w ||
      rect.y + rect.h > s->h)
    return false;
  const Uint32 amask = s->format->Amask;
  if (amask == 0) return true;
  if (s->format->BytesPerPixel != 4) return false;
  for (int y = rect.y; y < rect.y + rect.h; ++y) {
    const Uint8* row = Row(s, y);
    for (int x = rect.x; x < rect.x + rect.w; ++x) {
      Uint32 p;
      std::memcpy(&p, row + static_cast<std::ptrdiff_t>(x) * 4, sizeof p);
      // One pixel short of full alpha settles it; an empty rect has none and counts as opaque.
      if ((p & amask) != amask) return false;
    }
  }
  return true;
}

SurfacePtr StretchedPart(const SDL_Surface* s, const SDL_Rect& from, int w, int h,
                         const SDL_Rect& part) {
  // Positive sizes also keep the divisions below from dividing by zero. `from` isn't checked here,
  // so the caller must keep it inside the surface.
  if (SDL_MUSTLOCK(s) || s->format->BytesPerPixel != 4 || w <= 0 || h <= 0 || part.w <= 0 ||
      part.h <= 0 || part.x < 0 || part.y < 0 || part.x + part.w > w || part.y + part.h > h)
    return nullptr;
  SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, part.w, part.h, 32, s->format->format));
  if (!out) return nullptr;
  // SDL's steps, in 16.16 fixed point from the middle of the first pixel, unsigned as SDL's are.
  const auto incX = static_cast<std::uint32_t>((from.w << 16) / w);
  // Rounding the step down keeps the last sample inside `from`.
  const auto incY = static_cast<std::uint32_t>((from.h << 16) / h);
  for (int y = 0; y < part.h; ++y) {
    // Two rows stretched to four give a step of 32768 and positions 16384, 49152, 81920 and
    // 114688, so rows 0, 0, 1, 1. Counting from part.y makes a part match the same rows of the
    // whole stretch.
    const std::uint32_t posY = incY / 2 + static_cast<std::uint32_t>(part.y + y) * incY;
    const Uint8* src =
        Row(s, from.y + static_cast<int>(posY >> 16)) + static_cast<std::ptrdiff_t>(from.x) * 4;
    auto* dst = static_cast<Uint8*>(out->pixels) + static_cast<std::ptrdiff_t>(y) * out->pitch;
    std::uint32_t posX = incX / 2 + static_cast<std::uint32_t>(part.x) * incX;
    for (int x = 0; x < part.w; ++x, posX += incX)
      std::memcpy(dst + static_cast<std::ptrdiff_t>(x) * 4,
                  src + static_cast<std::ptrdiff_t>(posX >> 16) * 4, 4);
  }
  return out;
}

}  // namespace sw::sdl

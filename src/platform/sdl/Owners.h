#pragma once

// Owners of what SDL and its libraries hand out: whoever holds one frees it, on every path,
// with the library's own function. A raw pointer beside these only borrows.

#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>

namespace sw::sdl {

struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

struct TextureFree {
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
using TexturePtr = std::unique_ptr<SDL_Texture, TextureFree>;

struct FontFree {
  void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
using FontPtr = std::unique_ptr<TTF_Font, FontFree>;

}  // namespace sw::sdl

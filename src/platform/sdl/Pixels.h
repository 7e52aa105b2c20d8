#pragma once

// Pixels on the CPU side of the renderer: the texture formats that match the picture they are
// drawn into, whether a part of a picture is opaque, and the part of a stretched picture that
// SDL's software renderer would make, pixel for pixel.

#include <SDL.h>

#include "platform/sdl/Owners.h"

namespace sw::sdl {

// The formats textures are made in for a screen of `screen` pixels. Blended ones keep an alpha
// channel in the screen's own channel order and opaque ones are the screen's format itself, so
// that no blit swaps channels and an opaque copy is a plain copy. Unknown (for a screen format
// of unknown or another kind): as the pictures come.
struct TextureFormats {
  Uint32 blended = SDL_PIXELFORMAT_UNKNOWN;
  Uint32 opaque = SDL_PIXELFORMAT_UNKNOWN;
};
TextureFormats FormatsFor(Uint32 screen);

// `surface` in `format`: itself when it already is or the format is unknown; null on failure.
SurfacePtr Converted(SurfacePtr surface, Uint32 format);

// Rewrites the pixels of `surface` into `format`'s channel order, in place, for a copy of them
// into a texture of that format without a second picture's worth of memory. The surface keeps
// its own format's name: its pixels are then to be read as `format`'s. False (nothing changed)
// unless both have four bytes a pixel, eight bits a channel.
bool RewriteInPlace(SDL_Surface* surface, Uint32 format);

// Whether every pixel of `rect` (inside the surface) is fully opaque. A format without alpha is.
bool Opaque(const SDL_Surface* surface, const SDL_Rect& rect);

// The pixels `part` of `from` stretched to `w` x `h` (the part in the stretched picture's own
// coordinates, inside it), picked as SDL's nearest-neighbour scaling picks them for the whole
// stretch, in the surface's format. Null for a surface of other than four bytes a pixel.
SurfacePtr StretchedPart(const SDL_Surface* surface, const SDL_Rect& from, int w, int h,
                         const SDL_Rect& part);

}  // namespace sw::sdl

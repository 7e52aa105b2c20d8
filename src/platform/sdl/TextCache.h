#pragma once

// The text cache: lines of text rendered once per size into textures, kept while frames show
// them.

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "platform/sdl/Owners.h"

namespace sw::sdl {

class TextCache {
 public:
  // Texts are made into textures of `format` (unknown: as the font library gives them).
  TextCache(SDL_Renderer* renderer, std::filesystem::path font,
            Uint32 format = SDL_PIXELFORMAT_UNKNOWN)
      : renderer_(renderer), font_(std::move(font)), format_(format) {}

  struct Picture {
    SDL_Texture* texture = nullptr;  // null when the text cannot be rendered
    std::uint64_t key = 0;
    int w = 0, h = 0;
  };
  // Before the frame numbered `frame` looks up any text.
  void BeginFrame(std::uint64_t frame);
  // `text` in white at `pixelSize`, for the current frame.
  Picture Find(const std::string& text, int pixelSize);
  // Drops the rendered texts; Forget also the fonts.
  void Clear() { texts_.clear(); }
  void Forget();

 private:
  SDL_Renderer* renderer_;
  std::filesystem::path font_;
  Uint32 format_;
  std::uint64_t frame_ = 0;
  std::map<int, FontPtr> fonts_;
  struct Entry {
    TexturePtr texture;
    int w, h;
    std::uint64_t used;  // the frame that last drew it
  };
  std::map<std::pair<std::string, int>, Entry> texts_;
};

}  // namespace sw::sdl

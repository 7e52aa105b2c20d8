// The text cache: rendering lines of text and keeping them between frames.
#include "platform/sdl/TextCache.h"

#include <SDL_ttf.h>

#include "platform/sdl/DrawList.h"
#include "platform/sdl/Pixels.h"

namespace sw::sdl {

void TextCache::BeginFrame(std::uint64_t frame) {
  frame_ = frame;
  // Texts change every frame now and then (the score): keep the cache from growing without end,
  // dropping what the last frame did not show. Before any draw is gathered, which would point
  // at a dropped texture.
  if (texts_.size() > 256)
    std::erase_if(texts_, [&](const auto& t) { return t.second.used + 1 < frame_; });
}

void TextCache::Forget() {
  texts_.clear();
  fonts_.clear();
}

TextCache::Picture TextCache::Find(const std::string& text, int pixelSize) {
  const auto key = std::make_pair(text, pixelSize);
  Picture picture{nullptr, KeyOf(text, pixelSize, -1), 0, 0};
  if (auto it = texts_.find(key); it != texts_.end()) {
    it->second.used = frame_;
    picture.texture = it->second.texture.get();
    picture.w = it->second.w;
    picture.h = it->second.h;
    return picture;
  }
  auto font = fonts_.find(pixelSize);
  if (font == fonts_.end()) {
    FontPtr f(TTF_OpenFont(font_.c_str(), pixelSize));
    if (!f) return picture;
    font = fonts_.emplace(pixelSize, std::move(f)).first;
  }
  const SurfacePtr surface = Converted(
      SurfacePtr(TTF_RenderUTF8_Blended(font->second.get(), text.empty() ? " " : text.c_str(),
                                        SDL_Color{255, 255, 255, 255})),
      format_);
  if (!surface) return picture;
  TexturePtr texture(SDL_CreateTextureFromSurface(renderer_, surface.get()));
  if (!texture) return picture;
  picture.w = surface->w;
  picture.h = surface->h;
  picture.texture = texture.get();
  texts_.emplace(key, Entry{std::move(texture), picture.w, picture.h, frame_});
  return picture;
}

}  // namespace sw::sdl

#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace sw {

// A sprite is named by its asset: "ship1" is drawn from assets/ship1.svg.
using Sprite = std::string;

// How a sprite changes over its age, for effects: grows, fades, flickers or pulses.
struct SpriteAnimation {
  float lifetime = 0;  // seconds over which it grows and fades; 0: no growth or fade
  float growFrom = 1;  // scale at birth and at the end of its lifetime
  float growTo = 1;
  bool fade = false;   // alpha from 1 to 0 over the lifetime
  float flicker = 0;   // random size jitter, as a fraction (an engine flame)
  float pulse = 0;     // slow size breathing, as a fraction (a bonus item)
};

// Draws a sprite at its object's place, `size` world units large before the object's scale.
// The tint belongs to this renderer alone (its own material): changing it changes no other
// object. An alpha above 1 draws as a white glow.
class SpriteRenderer : public Component {
 public:
  SpriteRenderer() = default;
  SpriteRenderer(Sprite picture, Vec2 extent) : sprite(std::move(picture)), size(extent) {}

  Sprite sprite;
  Vec2 size{1, 1};
  bool enabled = true;
  Color color;
  // How strongly a tint alpha above 1 (the hit flash) washes the sprite white: the material's
  // response. Large sprites that are hit all the time want less.
  float flash = 1;
  SpriteAnimation animation;

  void Created() override;
  // Scaled game seconds since the sprite was made.
  float Age() const;

 private:
  double born_ = 0;
};

// Layers of sprite tiled over the whole screen behind the world, each scrolling down at its
// own speed in world units per second of game time: a parallax star field.
class Backdrop : public Component {
 public:
  struct Layer {
    Sprite sprite;
    float scrollSpeed = 0;
    float alpha = 1;
  };
  std::vector<Layer> layers;
};

// A scene's colours for its sprites: one whose name begins with one of `prefixes` is drawn as
// its variant "<name>@<variant>" (platform/Recolour.h). Only the picture changes: the objects
// keep their sprites' names. Empty `variant`: every sprite as its file draws it.
class Palette : public Component {
 public:
  std::string variant;
  std::vector<std::string> prefixes;
};

}  // namespace sw

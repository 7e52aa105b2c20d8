#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/Math.h"

namespace sw {

// A sprite is named by its asset: "ship1" is drawn from assets/ship1.svg.
using Sprite = std::string;

// Draws a sprite at its object's place, `size` world units large before the object's scale.
// The tint belongs to this renderer alone (its own material): changing it changes no other
// object. An alpha above 1 draws as a white glow.
class SpriteRenderer : public Component {
 public:
  SpriteRenderer() = default;
  SpriteRenderer(Sprite sprite, Vec2 size) : sprite(std::move(sprite)), size(size) {}

  Sprite sprite;
  Vec2 size{1, 1};
  bool enabled = true;
  Color color;
};

}  // namespace sw

#pragma once

// Sprite variants made from one SVG file: a sprite named "<file>@<ops>" is the file's picture
// with its colours rewritten and its shapes mirrored, so a scene can change its look without a
// file per look and without the game naming another sprite.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sw {

// What a variant does to its file's picture, in its order:
//   h<lo>-<hi>+<turn>[*<saturation>][^<value>]  colours whose hue lies in lo..hi degrees (and
//       that are not grey) turn by `turn` degrees, their saturation and value scaled;
//   m  the picture mirrored left to right.
// "h245-300+168*0.9,m": the violets turned to lime and a little paler, and mirrored.
struct Recolouring {
  struct HueBand {
    float from = 0, to = 360;  // degrees, from <= to
    float turn = 0;
    float saturation = 1, value = 1;
  };
  std::vector<HueBand> bands;
  bool mirror = false;
};

// The file a sprite name draws from ("enemy-scout@h0-360+10" draws from "enemy-scout").
std::string_view SpriteFile(std::string_view sprite);
// A sprite name's variant; empty when it has none; nullopt when its variant cannot be read.
std::optional<Recolouring> VariantOf(std::string_view sprite);
// The SVG text with every #rrggbb and #rgb colour rewritten by the bands (the first band whose
// hue range holds a colour changes it) and, when asked, its drawing mirrored in its viewBox.
std::string Recolour(std::string_view svg, const Recolouring& how);

}  // namespace sw

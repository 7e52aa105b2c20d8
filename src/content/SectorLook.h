#pragma once

// How each sector looks: its backdrop (its own nebula and far stars, varied a little by the
// level) and its enemies' colours. Only pictures: nothing here reaches the game's state.

#include <string>
#include <vector>

#include "platform/Sprite.h"

namespace sw::content {

// The first sector's drifting layers' speeds, from the farthest (the still space behind them).
inline constexpr float kStarDrift[] = {0, 0.6f, 1.6f};

// The backdrop's layers behind `level` (0: the menus', as level 1's), drifting at
// `drift` times their speed: two levels never look the same, and those of a sector alike.
std::vector<Backdrop::Layer> SectorBackdrop(int level, float drift);

// The enemies' and bosses' colours in `sector`: the sprite variant (platform/Recolour.h) they
// are drawn as, empty in the first sector (violet and steel as drawn), and which sprites take it.
std::string EnemyVariant(int sector);
const std::vector<std::string>& PaintedSprites();

}  // namespace sw::content

#pragma once

// How a board ranks: each player's best verified (so won) run of the level, by score, then the
// fewer frames, then the less life lost, then the earlier verified.

#include <string_view>

namespace sw::boards {

// $1 level, $2 assisted (boolean), $3 ship (0: every ship), $4 how many from the top, $5 the
// caller's player id (0: none). Rows by rank: rank, name, score, frames, life_lost, ship,
// replay (hex), player, total (players on the board).
std::string_view BoardQuery();

// $1 a run's id: its rank among every player's best on its board (level, assisted, every ship),
// counting it as its player's entry; no row unless the run is verified.
std::string_view RunRankQuery();

}  // namespace sw::boards

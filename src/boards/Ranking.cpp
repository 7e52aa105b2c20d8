/*
 * Two SQL texts for callers to run with their own parameters. Both cut the verified runs down to
 * one per player, then order those by the same keys, so a change to one order must go into the
 * other, or a run's rank would disagree with the board. The run id comes last so that no two runs
 * tie.
 */
#include "boards/Ranking.h"

namespace sw::boards {

// Ranks and total are counted before the last WHERE, so a caller in 57th place with $4 = 10 still
// gets an eleventh row, ranked 57.
std::string_view BoardQuery() {
  return R"sql(
WITH best AS (
  SELECT DISTINCT ON (r.player)
         r.id, r.player, r.score, r.frames, r.life_lost, r.ship, r.verified_at, r.replay_hash
    FROM runs r
   WHERE r.state = 'verified' AND r.level = $1 AND r.assisted = $2
     AND ($3::integer = 0 OR r.ship = $3::integer)
   ORDER BY r.player, r.score DESC, r.frames, r.life_lost, r.verified_at, r.id
), ranked AS (
  SELECT b.*,
         row_number() OVER (ORDER BY b.score DESC, b.frames, b.life_lost, b.verified_at, b.id)
           AS rank,
         count(*) OVER () AS total
    FROM best b
)
SELECT k.rank, p.name, k.score, k.frames, k.life_lost, k.ship, encode(k.replay_hash, 'hex'),
       k.player, k.total
  FROM ranked k JOIN players p ON p.id = k.player
 WHERE k.rank <= $4 OR k.player = $5
 ORDER BY k.rank
)sql";
}

// The score is negated so that one row comparison can mix directions: -500 < -400 puts the higher
// score ahead.
std::string_view RunRankQuery() {
  return R"sql(
WITH me AS (
  SELECT * FROM runs WHERE id = $1 AND state = 'verified'
), best AS (
  SELECT DISTINCT ON (r.player) r.score, r.frames, r.life_lost, r.verified_at, r.id
    FROM runs r, me
   WHERE r.state = 'verified' AND r.level = me.level AND r.assisted = me.assisted
     AND r.player <> me.player
   ORDER BY r.player, r.score DESC, r.frames, r.life_lost, r.verified_at, r.id
)
SELECT 1 + (SELECT count(*) FROM best b
             WHERE (-b.score, b.frames, b.life_lost, b.verified_at, b.id)
                 < (-me.score, me.frames, me.life_lost, me.verified_at, me.id))
  FROM me
)sql";
}

}  // namespace sw::boards

/*
 * Condenses what decides a level and ship's play into one short text, and compares a replay's
 * stored text with the one computed now. An empty string means no digest from the first function,
 * but no objection from the second.
 */
#include "app/BuildDigest.h"

#include <cstdio>

#include "content/LevelPlan.h"
#include "content/Ships.h"
#include "flow/Rules.h"
#include "platform/Escape.h"
#include "platform/Hash.h"

namespace sw {

std::string BuildDigest(int level, int ship) {
  // Must come before the lookup below, which uses the level as an index.
  if (level < 1 || level > rules::kLevels) return {};
  const std::uint64_t levelData =
      content::ShippedLevelPlan().fileHashes[static_cast<std::size_t>(level)];
  const std::uint64_t shipData = content::ShipHash(ship);
  if (levelData == 0 || shipData == 0) return {};
  const std::uint64_t digest = Hasher()
                                   .Add(std::string_view("starwake " STARWAKE_VERSION))
                                   .Add(kPlayRevision)
                                   .Add(levelData)
                                   .Add(shipData)
                                   .Value();
  char text[24];
  // Zero padding keeps the length fixed: 20 characters and the terminator fit in 24.
  std::snprintf(text, sizeof text, "sw1-%016llx", static_cast<unsigned long long>(digest));
  return text;
}

std::string ForeignDigest(const replay::Header& h) {
  if (h.digest.empty()) return {};
  const std::string mine = BuildDigest(h.level, h.ship);
  // An empty digest of our own never matches here, so such a run is refused and reported as
  // "none".
  if (h.digest == mine) return {};
  return "built with digest " + EscapeText(h.digest) + "; this game plays level " +
         std::to_string(h.level) + " with ship " + std::to_string(h.ship) + " as " +
         (mine.empty() ? std::string("none") : mine);
}

}  // namespace sw

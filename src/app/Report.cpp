#include "app/Report.h"

#include <cstdio>

namespace sw {

std::string ToJson(const RunReport& r) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer,
                "{\"level\":%d,\"outcome\":\"%s\",\"score\":%d,\"frames\":%llu,"
                "\"game_seconds\":%.3f,\"wall_seconds\":%.3f,\"gems\":%d,\"lock\":%d,"
                "\"peak_objects\":%zu,\"enemies\":%zu,\"ship_life\":%d,\"saved\":%s,"
                "\"stars\":%d,\"best\":%d,\"destroyed\":%d,\"life_lost\":%d}",
                r.level, r.outcome.c_str(), r.score, static_cast<unsigned long long>(r.frames),
                r.gameSeconds, r.wallSeconds, r.gems, r.lock, r.peakObjects, r.enemies, r.shipLife,
                r.saved ? "true" : "false", r.stars, r.best, r.destroyed, r.lifeLost);
  std::string json = buffer;
  if (r.ship) {
    std::snprintf(buffer, sizeof buffer, ",\"ship_x\":%.3f,\"ship_y\":%.3f}", r.ship->x, r.ship->y);
    json.replace(json.size() - 1, 1, buffer);
  }
  if (r.slower) json.replace(json.size() - 1, 1, ",\"slower\":true}");
  if (r.continued) json.replace(json.size() - 1, 1, ",\"continued\":true}");
  return json;
}

}  // namespace sw

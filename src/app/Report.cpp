/*
 * Collects the figures of a run into a report and writes reports as single JSON objects.
 * MakeReport draws on the world, the stored settings and the manager, and leaves a field at its
 * default where its source is absent or does not apply. ToJson prints the fields a run always has
 * and then splices in the optional ones. The verify report has its own ToJson, which goes through
 * the JSON library because its text may need escaping.
 */
#include "app/Report.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bosses/BossLifeBar.h"
#include "content/LevelPlan.h"
#include "content/Panels.h"
#include "flow/Rules.h"
#include "flow/Manage.h"
#include "flow/Sectors.h"
#include "flow/Vocabulary.h"
#include "platform/GameObject.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "progress/Keys.h"
#include "progress/Tally.h"

namespace sw {
namespace {

// The plan is indexed by the level number itself, so the range is tested first. A level with no
// design or no boss gives an empty name, which ToJson leaves out.
std::string LevelBossName(int level) {
  if (level < 1 || level > rules::kLevels) return {};
  const auto& design = content::ShippedLevelPlan().levels[static_cast<std::size_t>(level)];
  const content::BossDesign* boss = design ? content::LevelBoss(*design) : nullptr;
  return boss ? BossCaption(boss->name) : std::string();
}

// Goes by the panels alone, the winning one first. With neither shown, a played level is running
// and anything else is none.
const char* Outcome(const World& world, bool levelPlayed) {
  if (world.Find(content::kWinPanel)) return "won";
  if (world.Find(content::kLosePanel)) return "lost";
  return levelPlayed ? "running" : "none";
}

}  // namespace

RunReport MakeReport(World& world, bool levelPlayed, double wallSeconds) {
  RunReport r;
  r.outcome = Outcome(world, levelPlayed);
  r.frames = world.FrameCount();
  r.gameSeconds = world.GameSeconds();
  r.wallSeconds = wallSeconds;
  r.peakObjects = world.PeakObjectCount();
  r.enemies = world.CountEverTagged(vocab::tag::Enemy);
  // What is stored, which after a save with another copy running may differ from the fields.
  const Settings& stored = world.GetSettings();
  r.saved = stored.Saved();
  if (const Ref<Manage> m = FindManage(world)) {
    // The manager's field is just the fallback for a key that has no stored value.
    r.gems = stored.GetInt(vocab::key::Gem, m->Gem);
    r.lock = stored.GetInt(vocab::key::Lock, m->Lock);
    if (levelPlayed) {
      r.level = m->Level;
      r.sector = rules::SectorOf(m->Level);
      r.score = m->Score;
      // Cut toward zero and never negative: a Life of 2.9 gives 2, and -3 gives 0. The life lost
      // below is rounded instead, so 2.5 counts as 3.
      r.shipLife = std::max(0, static_cast<int>(m->Life));
      // A level still under way has no result yet: its counts so far.
      const Ref<progress::Tally> tally = m->Object().GetRef<progress::Tally>();
      const progress::LevelCounts& counts =
          tally && tally->Open() ? tally->Counts() : m->Result.counts;
      r.destroyed = counts.destroyed;
      r.lifeLost = static_cast<int>(std::lround(counts.lifeLost));
      r.slower = m->Assists.slower;
      r.continued = m->Assists.continued;
      r.boss = LevelBossName(m->Level);
      // Stars and best are filled in for a win only; any other outcome leaves their defaults.
      if (r.outcome == "won") {
        r.stars = m->Result.stars;
        r.best = stored.GetInt(progress::BestKey(m->Level), m->Result.best);
      }
    }
  }
  if (const ObjectRef ship = world.Find(vocab::name::Player); ship && levelPlayed)
    r.ship = ship->transform.Position().xy();
  return r;
}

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
  if (r.sector > 0) {
    // The level is the first key printed, so the first match is the right one and find cannot
    // fail. Level 7 in sector 2 becomes "level":7,"sector":2. A sector of 0 is left out.
    const std::string level = "\"level\":" + std::to_string(r.level);
    json.insert(json.find(level) + level.size(), ",\"sector\":" + std::to_string(r.sector));
  }
  // Each optional part replaces the closing brace with a comma, its field and a new brace, so the
  // text is a whole object after every step: {"score":5} becomes {"score":5,"slower":true}.
  if (r.ship) {
    std::snprintf(buffer, sizeof buffer, ",\"ship_x\":%.3f,\"ship_y\":%.3f}", r.ship->x, r.ship->y);
    json.replace(json.size() - 1, 1, buffer);
  }
  if (r.slower) json.replace(json.size() - 1, 1, ",\"slower\":true}");
  if (r.continued) json.replace(json.size() - 1, 1, ",\"continued\":true}");
  // Boss names are the game's own words: nothing in them needs escaping.
  if (!r.boss.empty()) json.replace(json.size() - 1, 1, ",\"boss\":\"" + r.boss + "\"}");
  // Three states are told apart: no field when nothing was set, else true or false.
  if (r.submitted)
    json.replace(json.size() - 1, 1,
                 std::string(",\"submitted\":") + (*r.submitted ? "true" : "false") + "}");
  if (r.rank) json.replace(json.size() - 1, 1, ",\"rank\":" + std::to_string(*r.rank) + "}");
  return json;
}

// An indent of -1 keeps the object on one line. The replace handler puts a substitute character
// for invalid UTF-8, where the default handler would throw.
std::string ToJson(const VerifyReport& r) {
  // In this order, the one a reader of the line meets the verdict first in.
  const nlohmann::ordered_json json = {
      {"result", r.result},      {"reason", r.reason},   {"level", r.level},
      {"ship", r.ship},          {"seed", r.seed},       {"digest", r.digest},
      {"frames", r.frames},      {"outcome", r.outcome}, {"score", r.score},
      {"life_lost", r.lifeLost}, {"slower", r.slower},   {"continued", r.continued}};
  // A reason may quote a file's own bytes: ASCII out, whatever they are.
  return json.dump(-1, ' ', true, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace sw

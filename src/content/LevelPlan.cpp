#include "content/LevelPlan.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <utility>

#include "platform/AssetDir.h"
#include "platform/Escape.h"
#include "platform/Files.h"

namespace sw::content {
namespace {

using nlohmann::json;

// Far above any level file; a stray huge file is refused rather than read.
constexpr std::size_t kMaxLevelBytes = 256 * 1024;

struct Named {
  const char* name;
  Shape shape;
};
constexpr Named kFormations[] = {
    {"line", Shape::Line},
    {"vee", Shape::Vee},
    {"two-rows", Shape::TwoRows},
    {"wedge", Shape::Wedge},
    {"bursters", Shape::Bursters},
    {"lancers", Shape::Lancers},
    {"fortress", Shape::Fortress},
    {"swarm", Shape::Swarm},
    {"wall", Shape::Wall},
    {"phalanx", Shape::Phalanx},
    {"armada", Shape::Armada},
    {"dreadnought", Shape::DreadnoughtGuard},
    {"warden", Shape::WardenGuard},
    {"tyrant", Shape::TyrantGuard},
    {"dreadnought-fleet", Shape::DreadnoughtFleet},
    {"warden-fleet", Shape::WardenFleet},
    {"tyrant-fleet", Shape::TyrantFleet},
};

struct NamedStream {
  const char* name;
  StreamKind kind;
  bool side;  // made for the side spawn points, else for the top
};
constexpr NamedStream kStreams[] = {
    {"wanderer", StreamKind::Wanderer, true},
    {"seeker", StreamKind::Seeker, true},
    {"pathfinder", StreamKind::Pathfinder, true},
    {"swinger", StreamKind::Swinger, false},
    {"diver", StreamKind::Diver, false},
};

// A fault with its place in the file, "waves[2].left" and the like.
struct Fault {
  std::string where;
  std::string what;
};

const char* TypeName(const json& j) { return j.type_name(); }

// A name from the file inside a message: escaped and cut short.
std::string Shown(std::string_view s) { return "'" + EscapeText(s) + "'"; }

template <class List>
std::string Known(const List& list) {
  std::string known;
  for (const auto& entry : list) {
    if (!known.empty()) known += ", ";
    known += entry.name;
  }
  return known;
}

void OnlyKeys(const json& object, std::initializer_list<const char*> keys, const std::string& at) {
  for (const auto& [key, value] : object.items()) {
    bool known = false;
    for (const char* k : keys) known = known || key == k;
    if (!known) throw Fault{at, "unknown key " + Shown(key)};
  }
}

double Number(const json& object, const char* key, double fallback, double min, double max,
              const std::string& at) {
  if (!object.contains(key)) return fallback;
  const json& v = object.at(key);
  const std::string where = at.empty() ? key : at + "." + key;
  if (!v.is_number()) throw Fault{where, std::string("expected a number, found ") + TypeName(v)};
  const double d = v.get<double>();
  if (!(d >= min && d <= max)) {
    char range[64];
    std::snprintf(range, sizeof range, "%g to %g", min, max);
    throw Fault{where, "expected " + std::string(range) + ", found " + v.dump()};
  }
  return d;
}

std::string Text(const json& v, const std::string& where) {
  if (!v.is_string()) throw Fault{where, std::string("expected a string, found ") + TypeName(v)};
  return v.get<std::string>();
}



StreamKind Stream(const json& wave, const char* key, bool side, const std::string& at) {
  if (!wave.contains(key)) return StreamKind::None;
  const std::string where = at + "." + key;
  const std::string name = Text(wave.at(key), where);
  for (const NamedStream& s : kStreams) {
    if (name != s.name) continue;
    if (s.side != side)
      throw Fault{where, Shown(name) + (side ? " is made for the top stream" : " is made for the side streams")};
    return s.kind;
  }
  throw Fault{where, "unknown stream enemy " + Shown(name) + " (known: " + Known(kStreams) + ")"};
}

WavePlan Wave(const json& w, const std::string& at) {
  if (!w.is_object()) throw Fault{at, std::string("expected an object, found ") + TypeName(w)};
  OnlyKeys(w, {"formation", "left", "right", "top", "life", "fire"}, at);
  WavePlan plan;
  if (!w.contains("formation")) throw Fault{at, "no \"formation\""};
  const std::string name = Text(w.at("formation"), at + ".formation");
  bool found = false;
  for (const Named& f : kFormations)
    if (name == f.name) {
      plan.formation = f.shape;
      found = true;
    }
  if (!found)
    throw Fault{at + ".formation",
                "unknown formation " + Shown(name) + " (known: " + Known(kFormations) + ")"};
  plan.fromLeft = Stream(w, "left", true, at);
  plan.fromRight = Stream(w, "right", true, at);
  plan.fromTop = Stream(w, "top", false, at);
  plan.tuning.life = static_cast<float>(Number(w, "life", 1, 0.25, 10, at));
  plan.tuning.fire = static_cast<float>(Number(w, "fire", 1, 0.25, 4, at));
  return plan;
}

LevelDesign Level(const json& j) {
  if (!j.is_object()) throw Fault{"", std::string("expected an object, found ") + TypeName(j)};
  OnlyKeys(j, {"bonus_chance", "timed_bonus", "waves"}, "");
  LevelDesign design;
  design.bonusChance = static_cast<int>(Number(j, "bonus_chance", 0, 0, 100, ""));
  design.timedBonus = static_cast<float>(Number(j, "timed_bonus", 0, 0, 600, ""));
  if (!j.contains("waves")) throw Fault{"", "no \"waves\""};
  const json& waves = j.at("waves");
  if (!waves.is_array() || waves.empty())
    throw Fault{"waves", "expected a list of at least one wave"};
  for (std::size_t i = 0; i < waves.size(); ++i)
    design.waves.push_back(Wave(waves[i], "waves[" + std::to_string(i) + "]"));
  return design;
}

}  // namespace

std::optional<LevelDesign> ParseLevel(std::string_view text, const std::string& name,
                                    std::string& error) {
  json j;
  try {
    j = json::parse(text);
  } catch (const json::parse_error& e) {
    // The library's message leads with its own id; the rest says the line and column.
    std::string what = e.what();
    if (const auto at = what.find("] "); what.starts_with("[json.exception") && at != std::string::npos)
      what = what.substr(at + 2);
    error = name + ": " + what;
    return std::nullopt;
  }
  try {
    return Level(j);
  } catch (const Fault& f) {
    error = name + ": " + (f.where.empty() ? "" : f.where + ": ") + f.what;
    return std::nullopt;
  }
}

std::string LevelFileName(int level) {
  char name[32];
  std::snprintf(name, sizeof name, "level%02d.json", level);
  return name;
}

LevelPlan LoadLevelPlan(const std::filesystem::path& dir) {
  LevelPlan plan;
  for (int level = 1; level <= kLevelCount; ++level) {
    const std::filesystem::path file = dir / LevelFileName(level);
    std::string error;
    const std::optional<std::string> text = ReadSmallFile(file, kMaxLevelBytes, error);
    if (!text) {
      plan.errors.push_back("levels/" + LevelFileName(level) + ": " + error);
      continue;
    }
    plan.levels[static_cast<std::size_t>(level)] =
        ParseLevel(*text, "levels/" + LevelFileName(level), error);
    if (!plan.levels[static_cast<std::size_t>(level)]) plan.errors.push_back(error);
  }
  return plan;
}

const LevelPlan& ShippedLevelPlan() {
  static const LevelPlan plan = [] {
    const AssetSearch search = SearchAssetDir();
    if (search.dir) return LoadLevelPlan(*search.dir / "levels");
    LevelPlan none;
    none.errors.push_back("levels: " + MissingAssetsMessage(search));
    return none;
  }();
  return plan;
}

}  // namespace sw::content

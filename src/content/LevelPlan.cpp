/*
 * Turns the JSON text of the levels into checked LevelDesign values. ParseLevel runs two passes:
 * Reader builds the document and catches faults of the text itself, then Level and Wave check
 * keys, types and ranges and look names up in the tables. The checks throw a Fault holding its
 * place, and ParseLevel turns it into one line of text, so a faulty file gives no design rather
 * than half of one. LoadLevelPlan does this for each level number, and ShippedLevelPlan keeps the
 * result.
 */
#include "content/LevelPlan.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "audio/Themes.h"
#include "flow/Rules.h"
#include "platform/AssetDir.h"
#include "platform/Escape.h"
#include "platform/Files.h"
#include "platform/Hash.h"

namespace sw::content {
namespace {

using nlohmann::json;

// Far above any level file; a stray huge file is refused rather than read.
constexpr std::size_t kMaxLevelBytes = 256 * 1024;

struct Named {
  const char* name;
  Shape shape;
};
// The match with a file's "formation" is exact, case included. An unknown name's message lists the
// known ones in this order.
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
    {"echelon", Shape::Echelon},
    {"pincer", Shape::Pincer},
    {"crossfire", Shape::Crossfire},
    {"bastion", Shape::Bastion},
    {"vanguard", Shape::Vanguard},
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

// The library's message without its leading id.
std::string LibraryMessage(const json::exception& e) {
  std::string what = e.what();
  if (const auto at = what.find("] ");
      what.starts_with("[json.exception") && at != std::string::npos)
    what = what.substr(at + 2);
  return what;
}

// Builds the document as the library's own parser does, but knows the place of every value: a
// repeated key, which the library would let overwrite the first, and a number past the range of
// a double, which it would throw for, become faults named where they stand.
class Reader final : public nlohmann::json_sax<json> {
 public:
  json document;
  // Set whenever a handler returns false, which stops the parser; the document is then incomplete
  // and must not be used.
  std::optional<Fault> fault;

  bool null() override { return Put(nullptr); }
  bool boolean(bool v) override { return Put(v); }
  bool number_integer(number_integer_t v) override { return Put(v); }
  bool number_unsigned(number_unsigned_t v) override { return Put(v); }
  bool number_float(number_float_t v, const string_t&) override { return Put(v); }
  bool string(string_t& v) override { return Put(std::move(v)); }
  bool binary(binary_t&) override { return Refuse("binary data"); }
  bool start_object(std::size_t) override { return Open(json::object()); }
  bool start_array(std::size_t) override { return Open(json::array()); }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }
  bool key(string_t& k) override {
    // The key is noted before the check, so that Where names the repeated key itself. The check
    // works because a key enters the object only with its value: in {"life": 1, "life": 2} the
    // first is stored by the time the second is read.
    Level& top = open_.back();
    top.key = k;
    return !top.value->contains(k) || Refuse("duplicate key");
  }
  bool parse_error(std::size_t, const std::string& token, const json::exception& e) override {
    // 406 is a number past the range of a double; the others are faults of the syntax, whose
    // message says the line and column.
    if (e.id == 406) return Refuse("number out of range " + Shown(token));
    fault = Fault{"", LibraryMessage(e)};
    return false;
  }

 private:
  struct Level {
    // Points into `document`. It stays valid while the level is open, since only the innermost
    // container grows and its ancestors gain no element until it is closed.
    json* value;
    std::string key;  // the last key read, in an object
  };

  // "waves[2].left": where the next value goes.
  std::string Where() const {
    std::string where;
    for (const Level& l : open_) {
      if (l.value->is_array()) {
        // An open container is already in its array; the next value is yet to come.
        const std::size_t index = l.value->size() - (&l == &open_.back() ? 0 : 1);
        where += "[" + std::to_string(index) + "]";
      } else {
        if (!where.empty()) where += ".";
        where += EscapeText(l.key);
      }
    }
    return where;
  }
  bool Refuse(std::string what) {
    fault = Fault{Where(), std::move(what)};
    return false;
  }
  // Stores a value where the parse stands, as the document itself, the end of a list or the value
  // of the last key, and returns its address there for Open to keep.
  json* Place(json&& v) {
    if (open_.empty()) {
      document = std::move(v);
      return &document;
    }
    Level& top = open_.back();
    if (top.value->is_array()) {
      top.value->push_back(std::move(v));
      return &top.value->back();
    }
    return &((*top.value)[top.key] = std::move(v));
  }
  bool Put(json&& v) {
    Place(std::move(v));
    return true;
  }
  bool Open(json&& container) {
    // Placed in its parent first and pushed second: the other way round, Place would take the new
    // level for the parent.
    json* placed = Place(std::move(container));
    open_.push_back({placed, {}});
    return true;
  }
  bool Close() {
    open_.pop_back();
    return true;
  }

  std::vector<Level> open_;  // the containers being read, outermost first
};

template <class List>
std::string Known(const List& list) {
  std::string known;
  for (const auto& entry : list) {
    if (!known.empty()) known += ", ";
    known += entry.name;
  }
  return known;
}

// Without this check a misspelled optional key would pass unseen and its default would be used.
// The fault is placed at the object, as the message already holds the key.
void OnlyKeys(const json& object, std::initializer_list<const char*> keys, const std::string& at) {
  for (const auto& [key, value] : object.items()) {
    bool known = false;
    for (const char* k : keys) known = known || key == k;
    if (!known) throw Fault{at, "unknown key " + Shown(key)};
  }
}

// An absent key gives the fallback, unchecked against the range; a key that is present must hold a
// number, so null is refused and does not mean the default.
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

// A count or a percentage: checked in range as a double first, so the conversion is exact.
int Whole(const json& object, const char* key, int fallback, int min, int max,
          const std::string& at) {
  const double d = Number(object, key, fallback, min, max, at);
  // The fallback is an int and passes this test, so the throw is reached only with the key
  // present, and object.at(key) finds it. 50.0 counts as whole, 12.5 does not.
  if (d != std::floor(d))
    throw Fault{at.empty() ? key : at + "." + key,
                "expected a whole number, found " + object.at(key).dump()};
  return static_cast<int>(d);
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
    // A known name under the wrong key gets a message of its own: "diver" under "left" is said to
    // be made for the top stream.
    if (s.side != side)
      throw Fault{where, Shown(name) + (side ? " is made for the top stream" : " is made for the side streams")};
    return s.kind;
  }
  throw Fault{where, "unknown stream enemy " + Shown(name) + " (known: " + Known(kStreams) + ")"};
}

WavePlan Wave(const json& w, const std::string& at) {
  if (!w.is_object()) throw Fault{at, std::string("expected an object, found ") + TypeName(w)};
  // Run before the search for "formation", so a misspelling of it is reported as an unknown key,
  // not as a missing one.
  OnlyKeys(w, {"formation", "left", "right", "top", "life", "fire", "boss"}, at);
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
  if (w.contains("boss")) {
    const std::string where = at + ".boss";
    const std::string key = Text(w.at("boss"), where);
    if (!LedByBoss(plan.formation))
      throw Fault{where, "formation " + Shown(name) + " has no boss to name"};
    plan.boss = FindBoss(key);
    if (!plan.boss) {
      std::string known;
      for (const BossDesign& d : AllBosses()) known += (known.empty() ? "" : ", ") + std::string(d.key);
      throw Fault{where, "unknown boss " + Shown(key) + " (known: " + known + ")"};
    }
  }
  plan.fromLeft = Stream(w, "left", true, at);
  plan.fromRight = Stream(w, "right", true, at);
  plan.fromTop = Stream(w, "top", false, at);
  // Absent values give 1. A life of 12 is refused with "expected 0.25 to 10, found 12".
  plan.tuning.life = static_cast<float>(Number(w, "life", 1, 0.25, 10, at));
  plan.tuning.fire = static_cast<float>(Number(w, "fire", 1, 0.25, 4, at));
  return plan;
}

LevelDesign Level(const json& j) {
  if (!j.is_object()) throw Fault{"", std::string("expected an object, found ") + TypeName(j)};
  OnlyKeys(j, {"bonus_chance", "timed_bonus", "music", "waves"}, "");
  LevelDesign design;
  if (j.contains("music")) {
    design.music = Text(j.at("music"), "music");
    bool known = false;
    for (const audio::Theme& theme : audio::kLevelThemes) known = known || design.music == theme.name;
    if (!known)
      throw Fault{"music", "unknown theme " + Shown(design.music) + " (known: " +
                               Known(audio::kLevelThemes) + ")"};
  }
  design.bonusChance = Whole(j, "bonus_chance", 0, 0, 100, "");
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

// The first wave led by a boss decides, and later ones are not looked at. A boss named in that
// wave goes before its formation's own.
const BossDesign* LevelBoss(const LevelDesign& design) {
  for (const WavePlan& wave : design.waves) {
    if (!LedByBoss(wave.formation)) continue;
    return wave.boss ? wave.boss : FormationBoss(wave.formation);
  }
  return nullptr;
}

std::optional<LevelDesign> ParseLevel(std::string_view text, const std::string& name,
                                    std::string& error) {
  // Gives lines such as "levels/level03.json: waves[2].left: expected a string, found number";
  // `error` is left untouched when parsing succeeds.
  auto fail = [&](const Fault& f) {
    error = name + ": " + (f.where.empty() ? "" : f.where + ": ") + f.what;
    return std::nullopt;
  };
  // Whatever the library throws is a fault of this file, never the end of the game.
  try {
    Reader reader;
    if (!json::sax_parse(text, &reader) || reader.fault)
      return fail(reader.fault.value_or(Fault{"", "cannot be read"}));
    return Level(reader.document);
  } catch (const Fault& f) {
    return fail(f);
  } catch (const json::exception& e) {
    return fail(Fault{"", LibraryMessage(e)});
  }
}

std::string LevelFileName(int level) {
  char name[32];
  std::snprintf(name, sizeof name, "level%02d.json", level);
  return name;
}

// A bad file costs only its own level: its slot stays empty, one line joins `errors`, and the loop
// goes on. The lines thus stand in level order, and BuildManager relies on that when it takes the
// first.
LevelPlan LoadLevelPlan(const std::filesystem::path& dir) {
  LevelPlan plan;
  for (int level = 1; level <= rules::kLevels; ++level) {
    const std::filesystem::path file = dir / LevelFileName(level);
    std::string error;
    const std::optional<std::string> text = ReadSmallFile(file, kMaxLevelBytes, error);
    if (!text) {
      plan.errors.push_back("levels/" + LevelFileName(level) + ": " + error);
      continue;
    }
    // Hashed before parsing, so a file that was read but refused still has its hash.
    plan.fileHashes[static_cast<std::size_t>(level)] = Hasher().Add(*text).Value();
    plan.levels[static_cast<std::size_t>(level)] =
        ParseLevel(*text, "levels/" + LevelFileName(level), error);
    if (!plan.levels[static_cast<std::size_t>(level)]) plan.errors.push_back(error);
  }
  return plan;
}

const LevelPlan& ShippedLevelPlan() {
  // Built at the first call and kept until the program ends, so the reference stays good and later
  // changes to the files are not seen. Without an asset folder the plan has no levels and a single
  // error.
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

#include "boards/Migrations.h"

#include <algorithm>
#include <charconv>

namespace sw::boards {

namespace {

struct File {
  const char* name;
  const char* sql;
};

// Written at configure time from migrations/*.sql.
constexpr File kFiles[] = {
#include "boards/MigrationFiles.inc"
};

int VersionOf(std::string_view name) {
  int version = 0;
  const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), version);
  if (ec != std::errc() || end == name.data() || *end != '_') return 0;
  return version;
}

}  // namespace

const std::vector<Migration>& Migrations() {
  static const std::vector<Migration> migrations = [] {
    std::vector<Migration> list;
    for (const File& f : kFiles) list.push_back({VersionOf(f.name), f.name, f.sql});
    std::sort(list.begin(), list.end(),
              [](const Migration& a, const Migration& b) { return a.version < b.version; });
    return list;
  }();
  return migrations;
}

std::string MigrationsProblem(const std::vector<Migration>& migrations) {
  if (migrations.empty()) return "no migrations";
  for (std::size_t i = 0; i < migrations.size(); ++i)
    if (migrations[i].version != static_cast<int>(i) + 1)
      return migrations[i].name + ": expected number " + std::to_string(i + 1);
  return {};
}

}  // namespace sw::boards

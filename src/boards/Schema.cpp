/*
 * Brings a database's tables up to the migrations built into the program. The list is checked
 * before the database is touched; then the lock, the bookkeeping table, each missing migration and
 * its record share one transaction, so an exception rolls all of them back.
 */
#include "boards/Schema.h"

#include <set>
#include <stdexcept>

#include "boards/Log.h"
#include "boards/Migrations.h"

namespace sw::boards {

namespace {

// Any number that no other user of the database locks: "SWBOARDS" in ASCII, as a bigint.
constexpr long long kMigrationLock = 0x5357424f41524453LL;

}  // namespace

int Migrate(pqxx::connection& connection) {
  const auto& migrations = Migrations();
  if (const std::string problem = MigrationsProblem(migrations); !problem.empty())
    throw std::runtime_error("the built-in migrations: " + problem);
  pqxx::work work(connection);
  // Taken before the versions are read, so a second service waits here and then sees the first
  // one's rows. The end of the transaction releases it.
  work.exec_params("SELECT pg_advisory_xact_lock($1)", kMigrationLock);
  work.exec(
      "CREATE TABLE IF NOT EXISTS schema_migrations ("
      " version integer PRIMARY KEY, name text NOT NULL,"
      " applied timestamptz NOT NULL DEFAULT now())");
  std::set<int> applied;
  for (const auto& row : work.exec("SELECT version FROM schema_migrations"))
    applied.insert(row[0].as<int>());
  int count = 0;
  for (const Migration& m : migrations) {
    if (applied.count(m.version)) continue;
    work.exec(std::string(m.sql));
    work.exec_params("INSERT INTO schema_migrations (version, name) VALUES ($1, $2)", m.version,
                     m.name);
    Log("applied migration " + m.name);
    ++count;
  }
  // The set holds the versions found before this call; a newer one is logged and does not stop the
  // start.
  if (!applied.empty() && *applied.rbegin() > migrations.back().version)
    Log("the database has migrations newer than this build's (" +
        std::to_string(*applied.rbegin()) + ")");
  work.commit();
  return count;
}

}  // namespace sw::boards

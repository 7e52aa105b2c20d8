#pragma once

#include <pqxx/pqxx>

namespace sw::boards {

// Applies the migrations the database has not had, in order, in one transaction under an
// advisory lock (two services starting at once apply each once); how many were applied.
int Migrate(pqxx::connection& connection);

}  // namespace sw::boards

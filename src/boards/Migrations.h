#pragma once

// The database's schema as numbered steps (migrations/NNN_name.sql), compiled into the binary.

#include <string>
#include <string_view>
#include <vector>

namespace sw::boards {

struct Migration {
  int version = 0;    // NNN
  std::string name;   // the file's name
  std::string_view sql;
};

// In order of version; the files' numbers are checked at start (each once, from 1 up).
const std::vector<Migration>& Migrations();
// Empty when the numbers run 1, 2, 3... without a gap or a repeat, else what is wrong.
std::string MigrationsProblem(const std::vector<Migration>& migrations);

}  // namespace sw::boards

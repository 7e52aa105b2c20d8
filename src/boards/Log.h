#pragma once

#include <string_view>

namespace sw::boards {

// One line on stderr, "starwake-boards: ..."; whole even when threads log at once. Never given
// a token, the daily secret or a database URL.
void Log(std::string_view line);

}  // namespace sw::boards

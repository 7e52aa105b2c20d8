#pragma once

// A player's name as the boards show it.

#include <string>
#include <string_view>

namespace sw::boards {

inline constexpr std::size_t kMaxNameLength = 16;

// Empty when the name may be taken, else why not, in a sentence for the player. Names are
// 1 to 16 of A-Z a-z 0-9 space - _ ., with no space at either end: nothing a page or a terminal
// could take for markup or control.
std::string NameProblem(std::string_view name);

}  // namespace sw::boards

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sw {

// How much of a player's text a message quotes: enough to recognise it, never a screenful.
inline constexpr std::size_t kQuotedChars = 40;
// Paths are quoted longer, so two files in one deep folder can still be told apart.
inline constexpr std::size_t kQuotedPathChars = 200;

// `text` made safe to print inside quotes on a terminal: control characters and bytes from 0x7f
// up become \xNN, a backslash \\ and quote marks \' and \". Only the first `maxChars` bytes are
// kept; "..." marks a cut.
std::string EscapeText(std::string_view text, std::size_t maxChars = kQuotedChars);

}  // namespace sw

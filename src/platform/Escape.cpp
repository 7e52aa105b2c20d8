/*
 * Escapes byte by byte after cutting, so the limit counts input bytes and the result can be
 * longer.
 */
#include "platform/Escape.h"

namespace sw {

std::string EscapeText(std::string_view text, std::size_t maxChars) {
  static constexpr char kHex[] = "0123456789abcdef";
  const bool cut = text.size() > maxChars;
  if (cut) text = text.substr(0, maxChars);
  std::string out;
  out.reserve(text.size() + (cut ? 3 : 0));
  for (const char ch : text) {
    // A signed char from 0x80 up would be negative and index outside kHex; as unsigned, 0xe9 gives
    // \xe9.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\\' || c == '\'' || c == '"') {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c >= 0x7f) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xf];
    } else {
      out += ch;
    }
  }
  if (cut) out += "...";
  return out;
}

}  // namespace sw

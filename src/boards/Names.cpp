#include "boards/Names.h"

namespace sw::boards {

namespace {

bool Allowed(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         c == ' ' || c == '-' || c == '_' || c == '.';
}

}  // namespace

std::string NameProblem(std::string_view name) {
  if (name.empty()) return "a name needs at least one character";
  if (name.size() > kMaxNameLength)
    return "a name has at most " + std::to_string(kMaxNameLength) + " characters";
  for (char c : name)
    if (!Allowed(c))
      return "a name holds only letters A-Z and a-z, digits, spaces and - _ .";
  if (name.front() == ' ' || name.back() == ' ') return "a name neither starts nor ends with a space";
  return {};
}

}  // namespace sw::boards

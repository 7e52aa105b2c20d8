#pragma once

// Keys by their names, for tests of where names come in and go out, and keys printed by name
// when a test fails.

#include <ostream>
#include <string>
#include <vector>

#include "platform/KeyList.h"

namespace sw {

// Found by gtest through the argument's namespace.
inline void PrintTo(Key key, std::ostream* os) {
  *os << (key == Key::Other ? std::string_view("Other") : KeyName(key));
}

inline void PrintTo(const KeyList& keys, std::ostream* os) {
  *os << "{";
  for (std::size_t i = 0; i < keys.size(); ++i) *os << (i ? ", \"" : "\"") << keys.Name(i) << "\"";
  *os << "}";
}

namespace test {

// The names the keys go out by, in their order.
inline std::vector<std::string> NamesOf(const KeyList& keys) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < keys.size(); ++i) names.emplace_back(keys.Name(i));
  return names;
}

}  // namespace test
}  // namespace sw

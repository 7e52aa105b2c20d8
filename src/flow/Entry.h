#pragma once

#include <cstdint>

namespace sw {

// The element at an index taken from the game state (a level or ship number), or null past
// either end: a damaged or unexpected number never reads outside an array.
template <class Container>
const typename Container::value_type* Entry(const Container& c, std::int64_t index) {
  if (index < 0 || static_cast<std::uint64_t>(index) >= static_cast<std::uint64_t>(c.size()))
    return nullptr;
  return &c[static_cast<typename Container::size_type>(index)];
}

}  // namespace sw

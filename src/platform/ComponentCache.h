#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/GameObject.h"

namespace sw {

// The answer of GameObject::Get<T>, remembered per object: a hot loop over many objects skips
// the dynamic_cast walk it would repeat every frame. Components are only ever appended, so the
// first T, once found, stays the first, and a miss only needs the components added since.
template <class T>
class ComponentCache {
 public:
  T* Get(const GameObject& object) {
    const ObjectId id = object.Id();
    if (id.index >= entries_.size()) entries_.resize(id.index + 1);
    Entry& e = entries_[id.index];
    if (e.serial != object.Serial()) e = {object.Serial(), 0, nullptr};  // another object
    const auto& components = object.Components();
    for (; !e.found && e.checked < components.size(); ++e.checked)
      e.found = dynamic_cast<T*>(components[e.checked].get());
    return e.found;
  }

 private:
  struct Entry {
    std::uint64_t serial = 0;  // serials start at 1: no object matches a fresh entry
    std::size_t checked = 0;
    T* found = nullptr;
  };
  std::vector<Entry> entries_;  // by slot index
};

}  // namespace sw

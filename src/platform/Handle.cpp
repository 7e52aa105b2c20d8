/*
 * Prints one line saying which kind of handle was empty and why, then aborts.
 */
#include "platform/Handle.h"

#include <cstdio>
#include <cstdlib>

namespace sw::handle {

void Dangling(std::string_view component, ObjectId id, bool hasComponent) {
  const bool isRef = !component.empty();
  std::fprintf(stderr, "starwake: dereferenced an empty %s%.*s%s ", isRef ? "Ref<" : "ObjectRef",
               static_cast<int>(component.size()), component.data(), isRef ? ">" : "");
  // Tested first because a default Ref has no component either, and would otherwise be reported as
  // an object lacking one.
  if (id.generation == 0) {
    std::fprintf(stderr, "(never set)\n");
  } else if (!hasComponent) {
    std::fprintf(stderr, "(its object has no such component)\n");
  } else {
    std::fprintf(stderr, "(slot %u, generation %u: its object is gone)\n",
                 static_cast<unsigned>(id.index), static_cast<unsigned>(id.generation));
  }
  std::abort();
}

}  // namespace sw::handle

/*
 * Interns tag names in one table shared by the whole process: a new name gets the next index, and
 * a tag finds its name by that index.
 */
#include "platform/Tag.h"

#include <deque>
#include <string>
#include <unordered_map>

namespace sw {
namespace {

struct TagTable {
  std::deque<std::string> names{std::string()};  // deque: views into it stay valid
  std::unordered_map<std::string_view, std::uint32_t> ids{{names.front(), 0}};
};

TagTable& Table() {
  static TagTable table;
  return table;
}

}  // namespace

Tag Tag::Of(std::string_view name) {
  TagTable& t = Table();
  if (auto it = t.ids.find(name); it != t.ids.end()) return Tag(it->second);
  const auto id = static_cast<std::uint32_t>(t.names.size());
  // The map's key must view the deque's copy, as the caller's text may not last.
  t.ids.emplace(t.names.emplace_back(name), id);
  return Tag(id);
}

std::string_view Tag::Name() const {
  return Table().names[id_];
}

}  // namespace sw

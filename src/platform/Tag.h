#pragma once

#include <compare>
#include <cstdint>
#include <string_view>

namespace sw {

// An interned tag string. Comparing two tags is comparing two integers, and a tag stays readable
// after its object is gone (a contact's end may outlive the partner).
class Tag {
 public:
  constexpr Tag() = default;  // the empty tag ("Untagged")
  static Tag Of(std::string_view name);

  std::string_view Name() const;
  bool Is(std::string_view name) const { return Name() == name; }
  // Small and dense (0 is the empty tag): fit for indexing tables by tag.
  constexpr std::uint32_t Index() const { return id_; }
  constexpr auto operator<=>(const Tag&) const = default;  // ordered, for maps by tag

 private:
  explicit constexpr Tag(std::uint32_t id) : id_(id) {}
  std::uint32_t id_ = 0;
};

}  // namespace sw

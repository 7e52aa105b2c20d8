#pragma once

#include <functional>
#include <utility>

#include "platform/Handle.h"

namespace sw {

// A prepared object tree: a builder that creates a fresh copy with its editor values each time
// it is spawned. An empty template is "not set".
class Template {
 public:
  using Builder = std::function<ObjectRef(World&)>;

  Template() = default;
  Template(Builder builder) : builder_(std::move(builder)) {}  // NOLINT: templates read as values

  explicit operator bool() const { return static_cast<bool>(builder_); }
  ObjectRef Build(World& world) const { return builder_(world); }

 private:
  Builder builder_;
};

}  // namespace sw

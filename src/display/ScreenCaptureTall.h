#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/Component.h"
#include "platform/Key.h"
#include "platform/Math.h"

namespace sw {

// A developer's tool for store pictures: each of the keys I, J and A to H that goes down saves
// the whole screen as PNG into the data folder, under the name the store listing wants for this
// screen's shape. Without a data folder it says so once and saves nothing.
class ScreenCaptureTall : public Component {
 public:
  explicit ScreenCaptureTall(std::optional<std::filesystem::path> dataDir)
      : dataDir_(std::move(dataDir)) {}

  void Update() override;

  // The file name (with its leading '/') a key saves on a screen of this size; empty for a key
  // that saves nothing.
  static std::string FileName(Key key, Vec2 screen);

 private:
  std::optional<std::filesystem::path> dataDir_;
  bool toldNoFolder_ = false;
};

}  // namespace sw

#pragma once

#include <optional>
#include <string>

#include "platform/Component.h"
#include "platform/Host.h"
#include "platform/Ui.h"

namespace sw {

// The rows a browser's player has for their progress, which lives in the browser: EXPORT hands
// it over as one file, IMPORT takes one back (progress/Transfer.h says how it merges), one line
// says whether the browser keeps the storage for good, and one how the last export or import
// went.
class ProgressRows : public Component {
 public:
  Ref<Text> storage;
  Ref<Text> message;

  void Exportprogress();
  void Importprogress();
  void Update() override;

  static std::string StorageLine(Host::Storage kept);
  static constexpr Color kGood{0.5f, 1, 0.7f, 1};
  static constexpr Color kBad{1, 0.6f, 0.55f, 1};

 private:
  void Say(const std::string& words, Color color);
  std::optional<Host::Storage> shown_;
};

}  // namespace sw

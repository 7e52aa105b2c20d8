#pragma once

#include <optional>
#include <string>

#include "platform/Component.h"
#include "platform/Host.h"
#include "platform/Ui.h"

namespace sw {

// The row a browser's player has for their progress, which lives in the browser: EXPORT hands it
// over as one file, IMPORT takes one back (progress/Transfer.h says how it merges), and a line
// says whether the browser keeps the storage for good, or for a few seconds how the last export
// or import went.
class ProgressRows : public Component {
 public:
  Ref<Text> status;

  void Exportprogress();
  void Importprogress();
  void Update() override;

  static std::string StorageLine(Host::Storage kept);
  static constexpr float kMessageSeconds = 5;
  static constexpr Color kQuiet{0.62f, 0.74f, 0.9f, 1};
  static constexpr Color kGood{0.5f, 1, 0.7f, 1};
  static constexpr Color kBad{1, 0.6f, 0.55f, 1};

 private:
  void Say(const std::string& words, Color color);
  void ShowStorage(Host::Storage kept);
  std::optional<Host::Storage> shown_;
  double messageUntil_ = -1;  // real seconds; the storage line is back after it
};

}  // namespace sw

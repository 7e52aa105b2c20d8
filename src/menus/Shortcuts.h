#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Ui.h"

namespace sw {

// Keys and focus as a player expects them: Escape presses the first visible button of
// `onEscape` (resume, close a sub-panel, pause); a pad's B does the same as a way back, leaving
// out the buttons of `escapeOnly` (a pad pauses with Start); losing focus presses the first of
// `onFocusLost` (pause). Going through the buttons keeps every rule of theirs (no pause after the
// ship is lost).
class Shortcuts : public Component {
 public:
  std::vector<std::string> onEscape;
  std::vector<std::string> escapeOnly;
  std::vector<std::string> onFocusLost;
  // While one of these is shown the keys do nothing (a result panel has its own buttons).
  std::vector<std::string> unlessShown;

  void Update() override;
  // The button a pad's B would press now; empty when there is none or one of `unlessShown` is up.
  Ref<Button> Back() const;

 private:
  Ref<Button> FirstShown(const std::vector<std::string>& names, bool back) const;
  bool Held() const;  // by one of `unlessShown`
};

}  // namespace sw

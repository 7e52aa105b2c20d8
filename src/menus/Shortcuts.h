#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"

namespace sw {

// Keys and focus as a player expects them: Escape presses the first visible button of
// `onEscape` (resume, close a sub-panel, pause); losing focus presses the first of `onFocusLost`
// (pause). Going through the buttons keeps every rule of theirs (no pause after the ship is lost).
class Shortcuts : public Component {
 public:
  std::vector<std::string> onEscape;
  std::vector<std::string> onFocusLost;
  // While one of these is shown the keys do nothing (a result panel has its own buttons).
  std::vector<std::string> unlessShown;

  void Update() override;

 private:
  void PressFirst(const std::vector<std::string>& names);
};

}  // namespace sw

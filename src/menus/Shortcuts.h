#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Ui.h"

namespace sw {
class World;
}

namespace sw {

// Keys and focus as a player expects them: Escape presses the first visible button of
// `onEscape` (resume, close a sub-panel, pause); a pad's B does the same as a way back, leaving
// out the buttons of `escapeOnly` (a pad pauses with Start); losing focus presses the first of
// `onFocusLost` (pause). A phone's or a browser's back (Key::AcBack) is Escape: it pauses a level,
// resumes a paused one and closes a panel. Going through the buttons keeps every rule of theirs
// (no pause after the ship is lost).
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

  // Whether a back gesture now leaves the game instead of going back in it: only on the main
  // menu with no panel open. In a level, on the splash or under a result panel the game takes it,
  // even where it does nothing.
  static bool BackLeavesGame(const World& world);

 private:
  Ref<Button> FirstShown(const std::vector<std::string>& names, bool back) const;
  bool Held() const;  // by one of `unlessShown`
};

}  // namespace sw

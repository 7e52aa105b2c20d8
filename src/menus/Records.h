#pragma once

#include <array>
#include <string>

#include "flow/Rules.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/UiLayout.h"

namespace sw {

class Text;

// The records panel: the stars earned, the best score of every won level and the counters of
// all play, read from the stored keys each time the panel opens.
class Records : public Component {
 public:
  Ref<Text> stars;     // "n / 90"
  Ref<Text> wins;      // levels won
  Ref<Text> bosses;    // bosses beaten
  Ref<Text> kills;     // enemies destroyed
  Ref<Text> time;      // time played
  Ref<Text> timeUnit;  // the words under it, which say whether it counts hours or minutes
  // By level, entry 0 unused: the best score and the level's name over it.
  std::array<Ref<Text>, rules::kLevels + 1> best;
  std::array<Ref<Text>, rules::kLevels + 1> bestName;
  // The WATCH button under each best: shown for a level whose best run is kept.
  std::array<ObjectRef, rules::kLevels + 1> watch;
  // BACK, alone in the bottom row; and FINALE, shown beside it once the last level is won.
  ObjectRef close;
  ObjectRef finale;

  // What a level not won yet shows for its best score, faded to `kFaded` with its name.
  static constexpr const char* kNoScore = "-";
  static constexpr float kFaded = 0.4f;
  static constexpr const char* kHours = "HOURS PLAYED";
  static constexpr const char* kMinutes = "MINUTES PLAYED";
  // The bottom row: BACK in the middle, or FINALE and BACK side by side.
  static constexpr UiRect kCloseAlone{.anchor = {0.5f, 0.5f}, .offset = {0, 670}, .size = {420, 140}};
  static constexpr UiRect kCloseBeside{
      .anchor = {0.5f, 0.5f}, .offset = {210, 670}, .size = {380, 140}};
  static constexpr UiRect kFinaleAt{
      .anchor = {0.5f, 0.5f}, .offset = {-210, 670}, .size = {380, 140}};

  void Show();
};

// A WATCH button: plays the level's best run, kept by the manager's replay shelf.
class WatchBest : public Component {
 public:
  int Level = 0;
  void Press();
};

// Whole seconds as a clock: m:ss below an hour, h:mm from an hour on.
std::string PlayTime(int seconds);
inline bool PlayTimeInHours(int seconds) {
  return seconds >= 3600;
}

}  // namespace sw

#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "flow/Rules.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Sprite.h"
#include "platform/Template.h"

namespace sw {

class AudioSource;
class Backdrop;
class Image;
class Manage;
class Settings;
class Text;

// What the finale's summary says, as the stored keys have it when it opens.
struct VoyageSummary {
  std::int64_t score = 0;  // the best scores of all the levels, added up
  int stars = 0;           // of rules::kLevels * 3
  int seconds = 0;         // the Seconds record
  int ships = 1;           // owned, of rules::kShips: ship 1 and those bought
};
VoyageSummary ReadVoyage(const Settings& settings);
// The last level has been won: Lock is past it, or it has a best score.
bool LastLevelWon(const Settings& settings);
// The menu opens the finale by itself: the last level won and the finale never shown.
bool FinaleDue(const Settings& settings);
// Whole seconds as h:mm, below an hour too.
std::string HoursAndMinutes(int seconds);

// The end of the voyage, over the main menu, which it hides while it plays: the selected ship
// flies up off the screen over drifting stars, the summary comes in and goes, the credits roll
// up, and it closes itself. A tap anywhere, Enter, Space, Escape or a pad's A or B closes it at
// once. It runs on real time, as the menus do, and stands still while a full-screen ad holds
// the clock. Opening marks it seen.
class Finale : public Component {
 public:
  enum class Phase { Flight, Summary, Credits, Done };
  static constexpr double kFlightSeconds = 3;
  static constexpr double kSummaryEnds = 10.6;  // its fade out done: the credits start
  static constexpr float kRollSpeed = 170;      // reference pixels a second
  static constexpr float kRollMargin = 120;     // under and over the screen's edges

  ObjectRef cover;  // the menu's canvas, shown again at the close
  // The backdrop's layers' speeds while it plays: the stars drift, the ship is on its way.
  std::vector<float> drift;
  std::array<Sprite, rules::kShips + 1> shipSprites;
  Ref<Image> ship, flame;
  Ref<Text> leaving;  // the flight's words
  // The summary's panel and words, faded in and out together (each value row a little later).
  std::vector<Ref<Image>> summaryImages;
  std::vector<Ref<Text>> summaryTexts;
  std::vector<int> summaryRow;  // beside each text, its row: 0 the title, 1 to 4 the values
  Ref<Text> score, stars, time, ships;
  // The credits: each line where it stands in the roll, from its top.
  struct Line {
    Ref<Text> text;
    float y = 0;
  };
  std::vector<Line> credits;
  Ref<Text> hint;  // how to close it, until the credits

  void Start() override;
  void Update() override;
  // Bound to the screen-wide "Finale skip" button: closes it, with the menus' click.
  void Skip();

  Phase Now() const;
  double Age() const { return age_; }

 private:
  void Close();
  // How far the credits have rolled, and how far they roll in all on this screen.
  float Rolled() const;
  float RollLength() const;

  double age_ = 0;
  std::uint64_t startFrame_ = 0;
  bool closed_ = false;
  Ref<Manage> manage_;
  Ref<AudioSource> click_;
  Ref<Backdrop> backdrop_;
  std::vector<float> stillSpeeds_;  // the backdrop's, given back at the close
  float flameHeight_ = 0;
};

// The records panel's FINALE: opens the finale again over the panel.
class FinaleButton : public Component {
 public:
  Template finale;
  void Press();
};

}  // namespace sw

#pragma once

// The first flight's lesson: on level 1, while no level is won and the player has never dragged,
// a finger under the ship sweeps left and right over the words "DRAG TO FLY". The first drag
// ends it and is stored, so it never shows again. It only draws: the game plays the same with it
// as without, and the built-in pilot, which drags at once, sees it for a frame or two at most.

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"

namespace sw {

class Manage;
class Settings;
class SpriteRenderer;
class Text;

class FlightHint : public Component {
 public:
  static constexpr const char* kWords = "DRAG TO FLY";
  // The fingertip rests a little below where a finger steering the ship would be (the ship flies
  // to one unit above the finger at the near gap), clear of its flame, and sweeps this far either
  // side along the track, once there and back in kSweepSeconds. A farther finger gap lowers the
  // finger and the words by as much as it raises the ship.
  static constexpr float kBelowShip = 1.4f;
  static constexpr float kSweep = 1.6f;
  static constexpr float kSweepSeconds = 2.2f;
  static constexpr float kWordsBelowShip = 3.6f;
  static constexpr float kFadeInSeconds = 0.4f;
  // In the finger's picture the tip lies this far above its centre.
  static constexpr float kFingerTip = 0.59f;

  // Built switched off; the hint switches them on once the ship is in play.
  Ref<SpriteRenderer> finger;
  Ref<SpriteRenderer> track;  // the way the finger sweeps, still
  Ref<Text> words;

  // Level 1 with nothing won and no drag ever stored: the only flight that teaches.
  static bool Wanted(const Manage& manage, const Settings& settings);

  void Start() override;
  void Update() override;
  // On screen now: the ship is in play and the player has not dragged yet.
  bool Showing() const { return showing_; }

 private:
  void Show(bool on);

  Ref<Manage> manage_;
  float clock_ = 0;  // game seconds shown
  bool showing_ = false;
};

}  // namespace sw

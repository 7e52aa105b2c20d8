#pragma once

// The stored keys of a player's choices: volumes, comfort and assists. Each starts at the value that
// gives the game as it always played, so a player who changes nothing gets that game. A choice
// is the player's latest word, so between two copies the one saved last wins; a damaged value is
// dropped as it is read and its default applies.

#include <array>
#include <string>
#include <string_view>

#include "platform/Settings.h"

namespace sw::prefs {

struct Choice {
  std::string_view key;
  int min;
  int max;
  int fallback;  // the value that gives the game as it always played
};

// Bus volumes in tenths of the mix's own levels: 10 is the mix as it was made.
inline constexpr Choice kMusicVolume{"MusicVolume", 0, 10, 10};
inline constexpr Choice kEffectsVolume{"EffectsVolume", 0, 10, 10};
inline constexpr Choice kShake{"Shake", 0, 1, 1};              // the picture shakes on a hard hit
inline constexpr Choice kCalmFlashes{"CalmFlashes", 0, 1, 0};  // hit flashes and blasts dimmed
// How far above the finger the ship flies: 0 near (as it always did), 1 farther, 2 farthest.
inline constexpr Choice kFingerGap{"FingerGap", 0, 2, 0};
inline constexpr Choice kVibrate{"Vibrate", 0, 1, 0};  // where the platform can vibrate
// Assists: the game at 75 % speed, and one continue per level at the lose panel.
inline constexpr Choice kSlowGame{"SlowGame", 0, 1, 0};
inline constexpr Choice kContinues{"Continues", 0, 1, 0};

inline constexpr std::array<Choice, 8> kChoices = {kMusicVolume, kEffectsVolume, kShake,
                                                  kCalmFlashes, kFingerGap,     kVibrate,
                                                  kSlowGame,    kContinues};

// The manager's sound switch as the settings panel shows it: 0 sound on, 1 off. It is no stored
// key: it lives in the manager for the run, and every launch starts with sound on. A silence
// that lasts is the two volumes at 0. A "Sound" line an older version left in the file is
// neither read nor changed.
inline constexpr Choice kSoundSwitch{"Sound", 0, 1, 0};

// Their ranges and merge rule, given before the settings are opened.
inline void RegisterChoiceKeys(Settings& settings) {
  for (const Choice& c : kChoices) {
    settings.Limit(std::string(c.key), c.min, c.max);
    settings.Rule(std::string(c.key), Settings::Merge::Latest);
  }
}

inline int Get(const Settings& settings, const Choice& c) {
  return settings.GetInt(c.key, c.fallback);
}
inline bool IsOn(const Settings& settings, const Choice& c) { return Get(settings, c) != 0; }

// What the choices mean for the game, read where they act, so a change made in the pause panel
// holds from the next frame.

// A bus's volume: its level in the mix as it was made, times the stored tenths.
float Volume(const Settings& settings, const Choice& c, float asMade);

// How far above the finger the ship flies, in world units, for each finger gap: near enough to
// steer finely, farthest where a large finger would hide the ship.
inline constexpr std::array<float, 3> kFingerLifts = {1, 1.75f, 2.5f};
inline constexpr float kNearLift = kFingerLifts[0];
float FingerLift(const Settings& settings);

// Calm flashes: a hit washes a sprite only faintly white (a tint alpha above 1 is the renderer's
// white glow) and blasts burn at part of their light, no larger than they are made.
inline constexpr float kCalmFlashAlpha = 1.6f;
inline constexpr float kCalmBlastAlpha = 0.45f;
// The tint alpha of a hit's flash: `full` as the game always flashed, else the calm one.
float FlashAlpha(const Settings& settings, float full);
bool Calm(const Settings& settings);

}  // namespace sw::prefs

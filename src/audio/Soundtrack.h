#pragma once

// The music of a level beyond its own theme: the boss theme takes over when a boss comes into
// view, and a short cue replaces the music when the level is won or lost, followed once it has
// sounded by a quiet loop for as long as the panel is up; a continue brings the music back. The sound switched off in the pause panel's settings silences the music, switched
// on brings back the part it was at.

#include <cstdint>
#include <optional>

#include "platform/Component.h"
#include "platform/Handle.h"

namespace sw {

class AudioSource;
class BossLifeBar;
class Manage;

class Soundtrack : public Component {
 public:
  enum class Part { Level, Boss, Over };

  Ref<AudioSource> level;  // "Levelaudio", started by the level's launch
  Ref<AudioSource> boss;
  Ref<AudioSource> win;
  Ref<AudioSource> lose;
  Ref<AudioSource> rest;  // the quiet loop after a cue
  double winSeconds = 0;  // how long each cue sounds before the quiet loop comes in
  double loseSeconds = 0;

  void Start() override;
  void Update() override;
  Part Playing() const { return part_; }

 private:
  void Silence();
  void Play(const Ref<AudioSource>& music);
  void FollowRest();

  Ref<Manage> manage_;
  Ref<BossLifeBar> bossBar_;
  Part part_ = Part::Level;
  std::optional<Part> lostIn_;  // the part the ship was lost in, until the level goes on
  std::int32_t sound_ = 0;  // the sound switch as last heard
  double restAt_ = 0;  // the real time the quiet loop is due, once a cue has begun
};

}  // namespace sw

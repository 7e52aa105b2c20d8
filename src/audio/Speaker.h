#pragma once

// The game's sound: each frame's audio commands played through one mixer, for a device or a file.

#include <cstdint>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio/Clips.h"
#include "audio/Mixer.h"
#include "platform/Audio.h"
#include "platform/AudioCommand.h"

namespace sw {
class Settings;
}

namespace sw::audio {

class Speaker final : public Speakers {
 public:
  static constexpr int kRate = 44100;

  // With `background`, the clips are made on a thread of their own so the first picture need
  // not wait; loops asked for meanwhile start once they are ready, short sounds are dropped.
  // Without it they are ready before the first frame, as a recording must have them.
  explicit Speaker(bool background);
  ~Speaker() override;

  // A song's level in the mix before its source's volume and the music bus: the songs peak at
  // -3 dBFS on their own and the music sources play at half volume, so this brings a theme's
  // body to about -18 dBFS RMS in the mix, under the effects' peaks (see Mixer's bus volumes).
  static constexpr float kSongGain = 2.5f;

  // A song (or any stream) under a clip name, on the music bus.
  void AddMusic(std::string name, std::unique_ptr<Stream> stream, float gain = kSongGain);
  // Every piece of the soundtrack from the asset folder, each as "music-<name>"; one line for each piece
  // that could not be read (the game plays on without it).
  std::vector<std::string> AddSoundtrack(const std::filesystem::path& assets);

  void Hear(const World& world) override;
  void Render(std::int16_t* stereo, int frames) override;

  // A bus's volume as last heard: the player's choice of it.
  float Volume(Bus bus);

 private:
  // The bus volumes the player chose, heard with every frame.
  void FollowChoices(const Settings& settings);
  void Run(const AudioCommand& c);
  bool Ready();
  void Add(std::vector<Clip> clips);

  std::mutex lock_;  // the device's thread renders while the game's thread hears
  Mixer mixer_{kRate};
  std::future<std::vector<Clip>> making_;
  std::map<std::uint32_t, AudioCommand> waiting_;  // loops asked for before the clips were made
  std::map<std::uint32_t, ObjectId> loops_;        // the looping sources, by slot
};

}  // namespace sw::audio

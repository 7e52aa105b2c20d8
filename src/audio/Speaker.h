#pragma once

// The game's sound: each frame's audio commands played through one mixer, for a device or a file.

#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio/Clips.h"
#include "audio/Mixer.h"
#include "platform/Audio.h"

namespace sw::audio {

class Speaker final : public Speakers {
 public:
  static constexpr int kRate = 44100;

  // With `background`, the clips are made on a thread of their own so the first picture need
  // not wait; loops asked for meanwhile start once they are ready, short sounds are dropped.
  // Without it they are ready before the first frame, as a recording must have them.
  explicit Speaker(bool background);
  ~Speaker() override;

  // A song (or any stream) under a clip name, on the music bus.
  void AddMusic(std::string name, std::unique_ptr<Stream> stream, float gain = 1);

  void Hear(const World& world) override;
  void Render(std::int16_t* stereo, int frames) override;

  void SetVolume(Bus bus, float volume);

 private:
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

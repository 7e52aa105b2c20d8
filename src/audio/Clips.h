#pragma once

// The game's sound effects, synthesised when it starts, so it ships no recordings.

#include <string>
#include <vector>

namespace sw::audio {

struct Clip {
  std::string name;
  std::vector<float> mono;  // at the rate asked for, peaking at the clip's level in the mix
  int voices;               // how many may sound at once
};

// shot, dart, impact, explosion, rocket, click, bonus, boss-alarm, boss-explosion, deny and
// life-low. The music is a stream of its own (SongPlayer).
std::vector<Clip> SynthesiseClips(int rate);

}  // namespace sw::audio

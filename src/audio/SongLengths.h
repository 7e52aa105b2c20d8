#pragma once

// What the game's own side knows of the shipped music: how long each piece lasts, so that what
// follows a cue can wait for it. Read once from the asset folder.

#include <string_view>

namespace sw::audio {

// The first time through `name` (a piece of kSoundtrack), in seconds; 0 for one that cannot be
// read or is not shipped.
double ShippedSongSeconds(std::string_view name);

}  // namespace sw::audio

#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sw::audio {

// A 16-bit PCM WAV file of interleaved stereo samples, as bytes.
std::string EncodeWav(const std::vector<std::int16_t>& stereo, int sampleRate);

}  // namespace sw::audio

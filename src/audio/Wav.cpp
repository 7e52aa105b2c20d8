/*
 * Builds a whole WAV file in memory, a 44-byte header and then the samples, with numbers written
 * through Put.
 */
#include "audio/Wav.h"

namespace sw::audio {
namespace {

// Lowest byte first, as WAV wants it: 44100 (0xAC44) in 4 bytes gives 44 AC 00 00.
void Put(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

}  // namespace

std::string EncodeWav(const std::vector<std::int16_t>& stereo, int sampleRate) {
  constexpr std::uint32_t kChannels = 2;
  constexpr std::uint32_t kBytesPerSample = 2;
  const auto rate = static_cast<std::uint32_t>(sampleRate);
  const auto dataBytes = static_cast<std::uint32_t>(stereo.size() * kBytesPerSample);
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  // The size after this field: 36 header bytes and the data, so 4 samples give 44.
  Put(out, 36 + dataBytes, 4);
  out += "WAVEfmt ";
  Put(out, 16, 4);  // the size of the format block
  Put(out, 1, 2);   // PCM
  Put(out, kChannels, 2);
  Put(out, rate, 4);
  Put(out, rate * kChannels * kBytesPerSample, 4);
  Put(out, kChannels * kBytesPerSample, 2);
  Put(out, 8 * kBytesPerSample, 2);
  out += "data";
  Put(out, dataBytes, 4);
  for (std::int16_t sample : stereo) Put(out, static_cast<std::uint16_t>(sample), 2);
  return out;
}

}  // namespace sw::audio

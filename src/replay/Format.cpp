/*
 * Holds what the replay's writer and reader must agree on: outcome names, the stored keys with
 * their ranges, the seed check and the CRC-32. The key list and the CRC table are each built on
 * first use and then kept.
 */
#include "replay/Format.h"

#include <array>

#include "flow/Rules.h"
#include "flow/Vocabulary.h"
#include "prefs/Choices.h"
#include "progress/Teaching.h"

namespace sw::replay {

// A value outside the enum also comes out as "unfinished".
std::string_view OutcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::Won:
      return "won";
    case Outcome::Lost:
      return "lost";
    case Outcome::Left:
      return "left";
    case Outcome::Unfinished:
      break;
  }
  return "unfinished";
}

const std::vector<StoredKey>& RecordedKeys() {
  static const std::vector<StoredKey> keys = [] {
    std::vector<StoredKey> k;
    for (const prefs::Choice& c : {prefs::kSlowGame, prefs::kContinues, prefs::kFingerGap})
      k.push_back({c.key, c.min, c.max, c.fallback});
    for (std::string_view key : progress::kTeachingKeys) k.push_back({key, 0, 1, 0});
    // The lock may stand one past the last level, and its range starts at 1, not 0.
    k.push_back({vocab::key::Lock, 1, rules::kLevels + 1, 1});
    return k;
  }();
  return keys;
}

bool StartsAtSeed(const Header& header) {
  // A level asked for at launch is built before anything draws from the source.
  return Random(header.seed).Save() == header.random;
}

std::uint32_t Crc32(std::string_view bytes) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  // Starting from all ones makes leading zero bytes count; an empty input gives 0.
  std::uint32_t crc = 0xffffffffu;
  for (char ch : bytes) crc = table[(crc ^ static_cast<std::uint8_t>(ch)) & 0xff] ^ (crc >> 8);
  return crc ^ 0xffffffffu;
}

}  // namespace sw::replay

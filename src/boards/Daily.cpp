#include "boards/Daily.h"

#include <array>

#include "boards/Tokens.h"

namespace sw::boards {

namespace {

std::uint32_t Word(const std::string& bytes, std::size_t at) {
  std::uint32_t w = 0;
  for (std::size_t i = 0; i < 4; ++i)
    w = (w << 8u) | static_cast<unsigned char>(bytes[at + i]);
  return w;
}

}  // namespace

Daily DailyFor(std::string_view secret, std::string_view date) {
  const std::string mac = HmacSha256(secret, date);
  Daily d;
  d.date = std::string(date);
  // 32-bit words modulo 30 and 5: a bias of under one in a hundred million.
  d.level = 1 + static_cast<int>(Word(mac, 0) % 30u);
  d.ship = 1 + static_cast<int>(Word(mac, 4) % 5u);
  // Positive and within 31 bits, so that every client's --seed takes it.
  d.seed = 1 + static_cast<std::int64_t>(Word(mac, 8) % 0x7fffffffu);
  return d;
}

std::string UtcDate(std::time_t when) {
  std::tm utc{};
  gmtime_r(&when, &utc);
  std::array<char, 16> text{};
  std::strftime(text.data(), text.size(), "%Y-%m-%d", &utc);
  return text.data();
}

}  // namespace sw::boards

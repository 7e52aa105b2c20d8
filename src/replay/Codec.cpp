/*
 * Reads numbers and strings from a byte string at a moving position, checking each against its
 * limits. The readers return false on failure and keep the first error, so calls can be chained
 * and the message still names the earliest fault.
 */
#include "replay/Codec.h"

#include <utility>

namespace sw::replay::codec {

bool Cursor::Fail(const std::string& what, std::size_t where) {
  if (error.empty()) error = what + " at byte " + std::to_string(where);
  return false;
}

bool Cursor::Refuse(std::string line) {
  if (error.empty()) error = std::move(line);
  return false;
}

bool Cursor::Truncated() {
  if (error.empty()) error = "truncated at byte " + std::to_string(bytes.size());
  return false;
}

bool Cursor::Fixed(std::uint64_t& v, int count) {
  // If `at` were past the end, the unsigned subtraction would wrap to a large number; the second
  // test catches that.
  if (bytes.size() - at < static_cast<std::size_t>(count) || at > bytes.size()) return Truncated();
  v = 0;
  // Lowest byte first: 0x34 then 0x12 gives 0x1234. The inner cast keeps bytes above 127 from
  // being sign-extended.
  for (int i = 0; i < count; ++i)
    v |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(bytes[at + i])) << (8 * i);
  at += static_cast<std::size_t>(count);
  return true;
}

bool Cursor::Signed(std::int64_t& out, std::int64_t min, std::int64_t max, const char* what) {
  // Kept so that an error names where the value begins, not where reading stopped.
  const std::size_t start = at;
  std::uint64_t v = 0;
  if (!Varint(v)) return false;
  out = UnZigZag(v);
  if (out < min || out > max)
    return Fail(std::string(what) + " " + std::to_string(out) + " out of range", start);
  return true;
}

bool Cursor::String(std::string& out, std::size_t max, const char* what, bool mayBeEmpty) {
  const std::size_t start = at;
  std::uint64_t size = 0;
  if (!Varint(size)) return false;
  if ((size == 0 && !mayBeEmpty) || size > max)
    return Fail(std::string(what) + " of " + std::to_string(size) + " bytes", start);
  if (bytes.size() - at < size) return Truncated();
  out.assign(bytes.substr(at, size));
  at += size;
  if (!Printable(out)) return Fail(std::string(what) + " with unprintable bytes", start);
  return true;
}

bool Cursor::Float(float& out, float min, float max, const char* what) {
  const std::size_t start = at;
  std::uint64_t v = 0;
  if (!Fixed(v, 4)) return false;
  out = FromBits(static_cast<std::uint32_t>(v));
  // NaN fails both comparisons, so only isfinite turns it away.
  if (!std::isfinite(out) || out < min || out > max)
    return Fail(std::string(what) + " out of range", start);
  return true;
}

}  // namespace sw::replay::codec

#pragma once

#include <charconv>
#include <system_error>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 17000
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>
#endif

namespace sw {

// std::from_chars, also for doubles where the library lacks that (libc++ before 17, which the
// web build uses): the same rules, no leading space or '+', out of range reported, not clamped.
template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
  return std::from_chars(first, last, value);
}

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 17000
template <>
inline std::from_chars_result FromChars<double>(const char* first, const char* last,
                                                double& value) {
  const bool sign = first != last && *first == '-';
  const char* digits = sign ? first + 1 : first;
  // strtod also takes space, '+' and hexadecimal, which from_chars does not.
  if (digits == last || !(std::isdigit(static_cast<unsigned char>(*digits)) || *digits == '.' ||
                          *digits == 'i' || *digits == 'I' || *digits == 'n' || *digits == 'N') ||
      (last - digits > 1 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')))
    return {first, std::errc::invalid_argument};
  const std::string text(first, last);  // strtod needs the end marked
  char* end = nullptr;
  errno = 0;
  const double parsed = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, std::errc::invalid_argument};
  const char* ptr = first + (end - text.c_str());
  if (errno == ERANGE) return {ptr, std::errc::result_out_of_range};
  value = parsed;
  return {ptr, std::errc()};
}
#endif

}  // namespace sw

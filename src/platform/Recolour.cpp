/*
 * Reads the variant written after '@' in a sprite name and applies it to SVG text. VariantOf
 * parses the operations into a Recolouring; Recolour then copies the text, sending each '#' colour
 * through ReadColour, ToHsv, the first matching hue band and ToRgb. Mirroring comes last, as a
 * group wrapped round the finished drawing. The SVG is handled as plain text and never parsed as
 * XML.
 */
#include "platform/Recolour.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/Chars.h"

namespace sw {
namespace {

// Below this saturation a colour is grey, white or black, whatever its hue: a rim's white or a
// steel's grey keeps its place under any band.
constexpr float kGrey = 0.05f;

struct Hsv {
  float h, s, v;
};

Hsv ToHsv(float r, float g, float b) {
  const float hi = std::max({r, g, b}), lo = std::min({r, g, b}), d = hi - lo;
  // Hue is in degrees; greys have none and get 0. Adding 6 before the remainder keeps reds that
  // lean to blue positive: (1, 0, 0.5) gives 5.5 * 60 = 330.
  float h = 0;
  if (d > 0) {
    if (hi == r)
      h = 60 * std::fmod((g - b) / d + 6, 6.0f);
    else if (hi == g)
      h = 60 * ((b - r) / d + 2);
    else
      h = 60 * ((r - g) / d + 4);
  }
  return {h, hi > 0 ? d / hi : 0, hi};
}

std::array<float, 3> ToRgb(Hsv c) {
  // The double remainder brings any turned hue into one circle, negative ones included: -30
  // becomes 330, which is sector 5 with f = 0.5.
  const float h = std::fmod(std::fmod(c.h, 360.0f) + 360, 360.0f) / 60;
  const float f = h - std::floor(h);
  const float p = c.v * (1 - c.s), q = c.v * (1 - c.s * f), t = c.v * (1 - c.s * (1 - f));
  switch (static_cast<int>(h) % 6) {
    case 0: return {c.v, t, p};
    case 1: return {q, c.v, p};
    case 2: return {p, c.v, t};
    case 3: return {p, q, c.v};
    case 4: return {t, p, c.v};
    default: return {c.v, p, q};
  }
}

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The colour as it reads after a '#' at `at`, and how many digits it took; 0 when none.
std::size_t ReadColour(std::string_view s, std::size_t at, std::array<float, 3>& rgb) {
  std::size_t n = 0;
  while (at + n < s.size() && n < 7 && Hex(s[at + n]) >= 0) ++n;
  // Counting up to seven digits tells a longer run from a colour of six. A letter, digit, '-' or
  // '_' right after the digits marks a name such as #face-left, not a colour. The end of the text
  // counts as a closing quote.
  const char next = at + n < s.size() ? s[at + n] : '"';
  if (std::isalnum(static_cast<unsigned char>(next)) || next == '-' || next == '_') return 0;
  if (n == 6) {
    for (std::size_t i = 0; i < 3; ++i)
      rgb[i] = static_cast<float>(Hex(s[at + 2 * i]) * 16 + Hex(s[at + 2 * i + 1])) / 255;
    return 6;
  }
  if (n == 3) {
    // Times 17 doubles the digit, as the short form means: f80 reads as ff8800.
    for (std::size_t i = 0; i < 3; ++i) rgb[i] = static_cast<float>(Hex(s[at + i]) * 17) / 255;
    return 3;
  }
  return 0;
}

// Takes a number off the front of s. On failure both s and out keep their values.
bool Number(std::string_view& s, float& out) {
  // Read as a double: the web build's C++ library reads no float (Chars.h stands in for it).
  double value = 0;
  const auto [end, error] = FromChars(s.data(), s.data() + s.size(), value);
  if (error != std::errc()) return false;
  out = static_cast<float>(value);
  s.remove_prefix(static_cast<std::size_t>(end - s.data()));
  return true;
}

#if defined(__cpp_lib_to_chars)
std::string Text(float v) {
  std::array<char, 32> buffer{};
  // to_chars writes no terminating zero, so the string is built from the end pointer.
  const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v).ptr;
  return std::string(buffer.data(), end);
}
#else
// The web build's C++ library writes no float: the shortest digits that read back the same.
std::string Text(float v) {
  std::array<char, 32> buffer{};
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(buffer.data(), buffer.size(), "%.*g", digits, static_cast<double>(v));
    if (std::strtof(buffer.data(), nullptr) == v) break;
  }
  return buffer.data();
}
#endif

// The drawing inside the <svg> tag, wrapped in a group that mirrors it across its viewBox.
std::string Mirrored(std::string svg) {
  const std::size_t tag = svg.find("<svg");
  const std::size_t open = tag == std::string::npos ? tag : svg.find('>', tag);
  const std::size_t close = svg.rfind("</svg>");
  if (open == std::string::npos || close == std::string::npos || close < open) return svg;
  float box[4] = {0, 0, 0, 0};
  const std::size_t view = svg.find("viewBox=\"", tag);
  if (view != std::string::npos && view < open) {
    std::string_view numbers(svg.data() + view + 9, open - view - 9);
    for (float& v : box) {
      while (!numbers.empty() && (numbers.front() == ' ' || numbers.front() == ','))
        numbers.remove_prefix(1);
      if (!Number(numbers, v)) break;
    }
  }
  // The later insertion goes first; the other way round, close would no longer point at the
  // closing tag.
  svg.insert(close, "</g>");
  // x becomes 2 * left + width - x: for a viewBox starting at 10 and 100 wide the shift is 120, so
  // 10 and 110 trade places.
  svg.insert(open + 1, "<g transform=\"matrix(-1 0 0 1 " + Text(2 * box[0] + box[2]) + " 0)\">");
  return svg;
}

}  // namespace

std::string_view SpriteFile(std::string_view sprite) {
  return sprite.substr(0, sprite.find('@'));
}

// A name without '@' gives a Recolouring that changes nothing, while an '@' with nothing after it,
// an unknown operation or a trailing comma gives nullopt. "a@h10-40+180*0.5,m" turns hues 10 to 40
// by 180 at half saturation, then mirrors.
std::optional<Recolouring> VariantOf(std::string_view sprite) {
  Recolouring how;
  const std::size_t at = sprite.find('@');
  if (at == std::string_view::npos) return how;
  std::string_view ops = sprite.substr(at + 1);
  for (;;) {
    if (ops.starts_with("m")) {
      how.mirror = true;
      ops.remove_prefix(1);
    } else if (ops.starts_with("h")) {
      ops.remove_prefix(1);
      Recolouring::HueBand band;
      if (!Number(ops, band.from) || !ops.starts_with("-")) return std::nullopt;
      ops.remove_prefix(1);
      // A band cannot wrap past 360; reds on both sides of 0 take two bands.
      if (!Number(ops, band.to) || !ops.starts_with("+") || band.to < band.from)
        return std::nullopt;
      ops.remove_prefix(1);
      if (!Number(ops, band.turn)) return std::nullopt;
      // The comma operator drops the sign before the number is read. Saturation has to come before
      // value, since a '*' after '^' fails the separator check.
      if (ops.starts_with("*") && (ops.remove_prefix(1), !Number(ops, band.saturation)))
        return std::nullopt;
      if (ops.starts_with("^") && (ops.remove_prefix(1), !Number(ops, band.value)))
        return std::nullopt;
      how.bands.push_back(band);
    } else {
      return std::nullopt;
    }
    if (ops.empty()) return how;
    if (!ops.starts_with(",")) return std::nullopt;
    ops.remove_prefix(1);
  }
}

std::string Recolour(std::string_view svg, const Recolouring& how) {
  std::string out;
  out.reserve(svg.size() + 64);
  static constexpr char kDigits[] = "0123456789abcdef";
  for (std::size_t i = 0; i < svg.size(); ++i) {
    out += svg[i];
    std::array<float, 3> rgb{};
    // "url(#abc)" names a gradient, not a colour.
    const bool reference = i > 0 && svg[i - 1] == '(';
    const std::size_t n = svg[i] == '#' && !reference ? ReadColour(svg, i + 1, rgb) : 0;
    // The '#' is already copied, so skipping here leaves the digits to be copied unchanged by the
    // next rounds.
    if (n == 0) continue;
    Hsv c = ToHsv(rgb[0], rgb[1], rgb[2]);
    // Bands are tried in order and the first match wins, both ends included. Their hues refer to
    // the original colour, so bands do not build on each other.
    const auto band = std::find_if(how.bands.begin(), how.bands.end(), [&](const auto& b) {
      return c.s >= kGrey && c.h >= b.from && c.h <= b.to;
    });
    if (band == how.bands.end()) continue;
    c = {c.h + band->turn, std::clamp(c.s * band->saturation, 0.0f, 1.0f),
         std::clamp(c.v * band->value, 0.0f, 1.0f)};
    for (float v : ToRgb(c)) {
      // Clamped saturation and value keep the byte within 0 to 255, and so the digit index within
      // the table.
      const int byte = static_cast<int>(std::lround(v * 255));
      out += kDigits[byte / 16];
      out += kDigits[byte % 16];
    }
    // Skips the old digits, three or six; the new colour has six. With a turn of 120, #f00 becomes
    // #00ff00.
    i += n;
  }
  return how.mirror ? Mirrored(std::move(out)) : out;
}

}  // namespace sw

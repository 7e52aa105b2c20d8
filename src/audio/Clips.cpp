// The game's sounds, made from sine waves and noise when it starts.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "audio/Clips.h"

namespace sw::audio {
namespace {

constexpr double kTau = 6.283185307179586;

// Noise of its own: the game's generator must not be touched by sound.
struct Noise {
  std::uint32_t state = 0x12345678u;
  float Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
  }
};

std::vector<float> Blank(int rate, double seconds) {
  return std::vector<float>(static_cast<std::size_t>(rate * seconds), 0.0f);
}

// A tone gliding from f0 to f1 with an exponential decay; soft enough to repeat many times.
void Tone(std::vector<float>& out, int rate, double start, double length, double f0, double f1,
          double volume, double decay, double attack = 0.002) {
  double phase = 0;
  const auto first = static_cast<std::size_t>(start * rate);
  const auto count = static_cast<std::size_t>(length * rate);
  for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const double f = f0 + (f1 - f0) * (t / length);
    phase += kTau * f / rate;
    const double env = std::min(1.0, t / attack) * std::exp(-t * decay);
    out[first + i] += static_cast<float>(std::sin(phase) * env * volume);
  }
}

// Noise through a one-pole low-pass whose cutoff falls from c0 to c1 (0..1 per sample).
void Rumble(std::vector<float>& out, int rate, double start, double length, double c0, double c1,
            double volume, double decay, Noise& noise) {
  double low = 0;
  const auto first = static_cast<std::size_t>(start * rate);
  const auto count = static_cast<std::size_t>(length * rate);
  for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const double c = c0 + (c1 - c0) * (t / length);
    low += c * (noise.Next() - low);
    const double env = std::min(1.0, t / 0.003) * std::exp(-t * decay);
    out[first + i] += static_cast<float>(low * env * volume);
  }
}

double Note(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

std::map<std::string, std::vector<float>> Shapes(int rate) {
  std::map<std::string, std::vector<float>> clips;
  Noise noise;
  {
    std::vector<float> shot = Blank(rate, 0.07);
    Tone(shot, rate, 0, 0.07, 1400, 700, 0.18, 45);
    clips["shot"] = std::move(shot);
  }
  {
    // The enemies' aimed darts: lower and softer than the ship's own shots.
    std::vector<float> dart = Blank(rate, 0.09);
    Tone(dart, rate, 0, 0.09, 900, 420, 0.1, 30);
    clips["dart"] = std::move(dart);
  }
  {
    std::vector<float> impact = Blank(rate, 0.1);
    Rumble(impact, rate, 0, 0.1, 0.6, 0.2, 0.5, 35, noise);
    clips["impact"] = std::move(impact);
  }
  {
    std::vector<float> boom = Blank(rate, 0.7);
    Rumble(boom, rate, 0, 0.7, 0.5, 0.02, 1.2, 6, noise);
    Tone(boom, rate, 0, 0.4, 120, 40, 0.5, 8);
    clips["explosion"] = std::move(boom);
  }
  {
    std::vector<float> rocket = Blank(rate, 0.4);
    Rumble(rocket, rate, 0, 0.4, 0.05, 0.4, 0.6, 5, noise);
    Tone(rocket, rate, 0, 0.4, 300, 900, 0.08, 4);
    clips["rocket"] = std::move(rocket);
  }
  {
    std::vector<float> click = Blank(rate, 0.04);
    Tone(click, rate, 0, 0.04, 2200, 1800, 0.3, 120);
    clips["click"] = std::move(click);
  }
  {
    std::vector<float> bonus = Blank(rate, 0.45);
    Tone(bonus, rate, 0, 0.3, Note(3), Note(3), 0.2, 8);
    Tone(bonus, rate, 0.08, 0.3, Note(7), Note(7), 0.2, 8);
    Tone(bonus, rate, 0.16, 0.29, Note(10), Note(10), 0.2, 7);
    clips["bonus"] = std::move(bonus);
  }
  {
    // A boss comes into view: two low horn blasts over a drum roll, falling a semitone.
    std::vector<float> alarm = Blank(rate, 1.6);
    for (int blast = 0; blast < 2; ++blast) {
      const double at = blast * 0.7;
      Tone(alarm, rate, at, 0.6, Note(-26 - blast), Note(-27 - blast), 0.3, 2.5, 0.04);
      Tone(alarm, rate, at, 0.6, Note(-14 - blast), Note(-15 - blast), 0.14, 3, 0.04);
    }
    for (int hit = 0; hit < 12; ++hit) Rumble(alarm, rate, hit * 0.11, 0.12, 0.3, 0.05, 0.5, 25, noise);
    clips["boss-alarm"] = std::move(alarm);
  }
  {
    // A boss's last blast: longer and deeper than an enemy's.
    std::vector<float> boom = Blank(rate, 1.6);
    Rumble(boom, rate, 0, 1.6, 0.4, 0.01, 1.4, 2.8, noise);
    Tone(boom, rate, 0, 1.0, 90, 28, 0.6, 3);
    clips["boss-explosion"] = std::move(boom);
  }
  {
    // "Not that one": two low, buzzing steps down.
    std::vector<float> deny = Blank(rate, 0.3);
    Tone(deny, rate, 0, 0.12, 220, 210, 0.25, 10);
    Tone(deny, rate, 0.13, 0.15, 165, 150, 0.25, 9);
    clips["deny"] = std::move(deny);
  }
  {
    // Life is running low: two soft, falling pips, gentle enough to repeat while it stays low.
    std::vector<float> low = Blank(rate, 0.5);
    Tone(low, rate, 0, 0.18, Note(12), Note(12), 0.2, 12, 0.01);
    Tone(low, rate, 0.2, 0.25, Note(7), Note(7), 0.2, 10, 0.01);
    clips["life-low"] = std::move(low);
  }
  return clips;
}

// Each clip's place in the mix, as a peak (of full scale) before the source's own volume, and
// how many of it may sound at once. Set by ear's stand-in, the meter: the steady fire sits
// lowest because it never stops; the rare, big events (a boss's death, its alarm) highest, yet
// a boss fight's worst moment (an explosion over impacts over fire over music) peaks near 1.5
// before the limiter, which takes it back by under 4 dB. Voices: enough to hear a burst as a
// burst, few enough that twenty shots are not twenty times as loud.
struct Place {
  const char* name;
  float peak;
  int voices;
};
constexpr Place kPlaces[] = {
    {"shot", 0.22f, 3},         {"dart", 0.18f, 3},           {"impact", 0.32f, 4},
    {"explosion", 0.55f, 4},    {"rocket", 0.38f, 2},         {"click", 0.45f, 2},
    {"bonus", 0.5f, 2},         {"boss-alarm", 0.7f, 1},      {"boss-explosion", 0.9f, 1},
    {"deny", 0.45f, 1},         {"life-low", 0.3f, 1},        {"music-menu", 0.8f, 1},
    {"music-level", 0.8f, 1},
};
// A clip not in the table: a middle place, so a new sound is heard before it is tuned.
constexpr Place kUntuned{"", 0.4f, 2};

}  // namespace

std::vector<Clip> SynthesiseClips(int rate) {
  std::vector<Clip> clips;
  for (auto& [name, mono] : Shapes(rate)) {
    Place place = kUntuned;
    for (const Place& p : kPlaces)
      if (name == p.name) place = p;
    float peak = 0;
    for (float v : mono) peak = std::max(peak, std::abs(v));
    if (peak > 0)
      for (float& v : mono) v *= place.peak / peak;
    clips.push_back({name, std::move(mono), place.voices});
  }
  return clips;
}

}  // namespace sw::audio

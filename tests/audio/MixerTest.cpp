#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "audio/Limiter.h"
#include "audio/Mixer.h"

namespace sw::audio {
namespace {

constexpr int kRate = 44100;
constexpr float kPi = 3.14159265f;

std::vector<float> Sine(float hz, float amplitude, int frames) {
  std::vector<float> mono(static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i)
    mono[static_cast<std::size_t>(i)] = amplitude * std::sin(2 * kPi * hz * i / kRate);
  return mono;
}

// The limiter's ceiling, -1 dBFS (10^(-1/20)), as Limiter.h gives its reason: pinned here so that
// a changed ceiling fails rather than moving the tests with it.
constexpr float kMinusOneDbfs = 0.891f;

float Peak(const std::vector<float>& samples) {
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  return peak;
}

TEST(Limiter, WorstCasesNeverPassTheCeiling) {
  struct Case {
    const char* name;
    std::function<float(int)> signal;  // one channel's sample at frame i; the other is negated
    bool held = false;  // a level that stays over: it comes out at the ceiling itself
  };
  const Case cases[] = {
      {"square at full scale", [](int i) { return (i / 50) % 2 ? 1.0f : -1.0f; }, true},
      {"forty voices at full scale", [](int i) { return 40 * std::sin(2 * kPi * 220 * i / kRate); }},
      {"a step from silence", [](int i) { return i < 1000 ? 0.0f : 8.0f; }, true},
      {"one spike", [](int i) { return i == 3000 ? 50.0f : 0.0f; }},
      {"a burst every few frames",
       [](int i) { return i % 97 < 3 ? 20.0f : 0.1f * std::sin(2 * kPi * 440 * i / kRate); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Limiter limiter(kRate);
    // Odd block sizes, so a need that spans two calls is held too.
    std::vector<float> out;
    for (int start = 0, block = 1; start < kRate; start += block, block = block % 300 + 37) {
      std::vector<float> buffer;
      for (int i = start; i < start + block; ++i) buffer.insert(buffer.end(), {c.signal(i), -c.signal(i)});
      limiter.Process(buffer.data(), block);
      out.insert(out.end(), buffer.begin(), buffer.end());
    }
    EXPECT_LE(Peak(out), kMinusOneDbfs);
    EXPECT_GT(Peak(out), 0.5f * kMinusOneDbfs) << "the limiter holds peaks down, it does not mute";
    if (c.held) {
      EXPECT_FLOAT_EQ(Peak(out), kMinusOneDbfs);
    }
  }
}

// A broken voice puts NaN or an infinity into a frame. It must not reach the device, nor hold the
// mix down after it: that frame leaves finite and under the ceiling, every other one as it came.
TEST(Limiter, ABrokenFrameLeavesFiniteAndTheNextOnesAsTheyCame) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    float left, right;
  };
  const Case cases[] = {{"NaN", kNaN, kNaN},
                        {"NaN on one side", kNaN, 0.3f},
                        {"infinity on the other", 0.3f, kInf},
                        {"minus infinity", -kInf, -kInf},
                        {"NaN and infinity", kNaN, -kInf}};
  constexpr std::size_t kFrames = 4000, kBroken = 1500;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Limiter limiter(kRate);
    std::vector<float> in;
    for (float s : Sine(330, 0.8f, static_cast<int>(kFrames))) in.insert(in.end(), {s, 0.5f * s});
    in[2 * kBroken] = c.left;
    in[2 * kBroken + 1] = c.right;
    std::vector<float> out = in;
    // The broken frame ends a call: the frames after it come in the next.
    limiter.Process(out.data(), static_cast<int>(kBroken + 1));
    limiter.Process(out.data() + 2 * (kBroken + 1), static_cast<int>(kFrames - kBroken - 1));
    const std::size_t late = 2 * static_cast<std::size_t>(limiter.Latency());
    for (std::size_t i = 0; i < out.size(); ++i) {
      ASSERT_TRUE(std::isfinite(out[i])) << i;
      ASSERT_LE(std::fabs(out[i]), kMinusOneDbfs) << i;
      if (i >= late && (i - late) / 2 != kBroken) {
        ASSERT_EQ(out[i], in[i - late]) << i;
      }
    }
    EXPECT_EQ(limiter.Gain(), 1.0f);
  }
}

TEST(Limiter, LeavesWhatIsUnderTheCeilingAsItWasOnlyLater) {
  Limiter limiter(kRate);
  std::vector<float> in;
  for (float s : Sine(330, 0.8f, 4000)) in.insert(in.end(), {s, 0.5f * s});
  std::vector<float> out = in;
  limiter.Process(out.data(), 4000);
  const int latency = limiter.Latency();
  ASSERT_GT(latency, 0);
  for (int i = 0; i < 2 * latency; ++i) EXPECT_EQ(out[static_cast<std::size_t>(i)], 0.0f);
  for (std::size_t i = 2 * latency; i < out.size(); ++i) ASSERT_EQ(out[i], in[i - 2 * latency]) << i;
  EXPECT_EQ(limiter.Gain(), 1.0f);

  Limiter quiet(kRate);
  std::vector<float> silence(2000, 0.0f);
  quiet.Process(silence.data(), 1000);
  EXPECT_EQ(Peak(silence), 0.0f);
}

TEST(Mixer, ABurstOfShotsPlaysAFewVoicesTheNewestLast) {
  Mixer mixer(kRate);
  mixer.AddClip("shot", Sine(900, 1.0f, kRate / 4), Bus::Effects, 4);
  for (std::uint64_t source = 1; source <= 20; ++source) mixer.Play(source, "shot", false, 1);
  EXPECT_EQ(mixer.Voices("shot"), 4);
  std::vector<std::int16_t> out(2 * 1024);
  mixer.Render(out.data(), 1024);  // the replaced voices fade out meanwhile
  for (std::uint64_t source = 1; source <= 16; ++source) EXPECT_FALSE(mixer.Sounding(source)) << source;
  for (std::uint64_t source = 17; source <= 20; ++source) EXPECT_TRUE(mixer.Sounding(source)) << source;
  const auto loudest = *std::max_element(out.begin(), out.end(),
                                         [](auto a, auto b) { return std::abs(a) < std::abs(b); });
  EXPECT_LT(std::abs(loudest), 32767) << "four voices at full volume are limited, not clipped";
  EXPECT_GT(std::abs(loudest), 20000);
}

TEST(Mixer, ALoopRestartsAndAHeldSoundGoesOnWhereItStood) {
  Mixer mixer(kRate);
  mixer.AddClip("hum", Sine(110, 0.5f, 2000), Bus::Music, 4);
  mixer.Play(7, "hum", true, 1);
  mixer.Play(7, "hum", true, 1);
  EXPECT_EQ(mixer.Voices("hum"), 1) << "a loop of one source never doubles";

  // The same loop, once straight and once held for a while in the middle.
  Mixer straight(kRate), paused(kRate);
  for (Mixer* m : {&straight, &paused}) {
    m->AddClip("hum", Sine(110, 0.5f, 2000), Bus::Music, 4);
    m->Play(7, "hum", true, 1);
  }
  std::vector<float> a(2 * 3000), b(2 * 3000), gap(2 * 500);
  straight.Render(a.data(), 1000);
  paused.Render(b.data(), 1000);
  paused.Hold(7, true);
  paused.Render(gap.data(), 500);
  paused.Hold(7, false);
  straight.Render(a.data() + 2000, 2000);
  paused.Render(b.data() + 2000, 2000);
  // The limiter's delay line empties while the sound is held; the hold ramps out and back in
  // over the mixer's fade, the clip going on through the ramp down.
  const auto latency = static_cast<std::size_t>(Limiter(kRate).Latency());
  const auto fade = static_cast<std::size_t>(std::lround(kRate * 0.004));
  EXPECT_TRUE(std::equal(a.begin(), a.begin() + 2000, b.begin()));
  for (std::size_t k = latency + fade; k + fade < 2000; ++k)
    ASSERT_NEAR(b[2 * (1000 + k)], a[2 * (1000 + fade + k)], 1e-6f) << "frame " << k;
  EXPECT_GT(Peak(a), 0.1f);  // something was heard
  EXPECT_EQ(Peak(std::vector<float>(gap.begin() + 2 * (latency + fade), gap.end())), 0.0f);
  // Neither edge of the hold clicks: no step much larger than the straight loop's own steepest
  // (its seam included). Cut off at once, the sine would step by up to 0.5.
  std::vector<float> held(b.begin(), b.begin() + 2000);
  held.insert(held.end(), gap.begin(), gap.end());
  held.insert(held.end(), b.begin() + 2000, b.end());
  auto steepest = [](const std::vector<float>& s) {
    float step = 0;
    for (std::size_t i = 2; i < s.size(); i += 2) step = std::max(step, std::abs(s[i] - s[i - 2]));
    return step;
  };
  EXPECT_LT(steepest(held), steepest(a) + 0.005f);

  paused.Stop(7);
  paused.Render(gap.data(), 500);
  EXPECT_FALSE(paused.Sounding(7));
}

TEST(Mixer, BusVolumesScaleTheirOwnSoundsOnly) {
  Mixer mixer(kRate);
  mixer.AddClip("tone", Sine(440, 0.5f, kRate), Bus::Effects, 1);
  mixer.AddClip("pad", Sine(220, 0.5f, kRate), Bus::Music, 1);
  mixer.SetVolume(Bus::Music, 0);
  mixer.Play(1, "pad", true, 1);
  std::vector<float> out(2 * 2048);
  mixer.Render(out.data(), 2048);
  EXPECT_EQ(Peak(out), 0.0f);
  mixer.Play(2, "tone", false, 1);
  mixer.Render(out.data(), 2048);
  EXPECT_NEAR(Peak(out), 0.5f * Mixer::kEffectsVolume, 0.01f);
}

}  // namespace
}  // namespace sw::audio

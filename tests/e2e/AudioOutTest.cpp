// The mix a headless run writes: what a device would have been sent, frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "e2e/Run.h"

namespace sw::e2e {
namespace {

constexpr int kRate = 44100;
constexpr int kFrameSamples = kRate / 60;
// -1 dBFS, the mix's ceiling.
constexpr int kCeiling = 29204;

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The interleaved stereo samples of a 16-bit WAV file the game wrote.
std::vector<std::int16_t> Samples(const std::string& wav) {
  if (wav.size() < 44 || wav.compare(0, 4, "RIFF") != 0 || wav.compare(8, 4, "WAVE") != 0)
    return {};
  std::vector<std::int16_t> samples((wav.size() - 44) / 2);
  std::memcpy(samples.data(), wav.data() + 44, samples.size() * 2);
  return samples;
}

int Peak(const std::vector<std::int16_t>& samples, std::size_t from = 0) {
  int peak = 0;
  for (std::size_t i = from; i < samples.size(); ++i) peak = std::max(peak, std::abs(samples[i]));
  return peak;
}

Result Record(const TempDir& data, const std::filesystem::path& wav,
              std::vector<std::string> extra) {
  std::vector<std::string> args{"--headless", "--seed", "3", "--data-dir", data.String(),
                                "--audio-out", wav.string(), "--report", "json"};
  args.insert(args.end(), extra.begin(), extra.end());
  return RunGame(args);
}

TEST(AudioOut, ALevelTwiceGivesTheSameBytesUnderTheCeiling) {
  TempDir data, out;
  const std::vector<std::string> level{"--level", "10", "--autoplay", "--seconds", "40"};
  const Result first = Record(data, out.Path() / "a.wav", level);
  ASSERT_EQ(first.exitCode, 0) << first.err;
  TempDir again;
  const Result second = Record(again, out.Path() / "b.wav", level);
  ASSERT_EQ(second.exitCode, 0) << second.err;

  const std::string a = ReadAll(out.Path() / "a.wav"), b = ReadAll(out.Path() / "b.wav");
  EXPECT_TRUE(a == b) << "two renders of one run differ";
  const std::vector<std::int16_t> samples = Samples(a);
  const long frames = std::atol(Field(first.out, "frames").c_str());
  EXPECT_EQ(samples.size(), static_cast<std::size_t>(frames) * kFrameSamples * 2);
  const int peak = Peak(samples);
  EXPECT_LE(peak, kCeiling);
  EXPECT_GT(peak, kCeiling / 8) << "a level with shots and music is not near silence";
}

TEST(AudioOut, WithTheSoundSwitchedOffALevelIsSilentAfterTheSwitchClicks) {
  TempDir data, out;
  std::filesystem::path script = out.Path() / "off.txt";
  std::ofstream(script) << "4.0 tap Sound-button\n4.5 tap Playbutton\n";
  const Result r = Record(data, out.Path() / "off.wav",
                          {"--script", script.string(), "--seconds", "25"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<std::int16_t> samples = Samples(ReadAll(out.Path() / "off.wav"));
  const std::size_t tap = 4 * 60 * kFrameSamples * 2;
  ASSERT_GT(samples.size(), 2 * tap);
  EXPECT_GT(Peak(samples), 0) << "the menu's music and the switch's click are heard";
  // The click is 40 ms; a quarter of a second later, and through the level, nothing.
  EXPECT_EQ(Peak(samples, tap + kRate / 4 * 2), 0);
}

// What the last launch left on the folder holds at the next: the music turned down to nothing
// leaves the menu silent after the splash. The speaker switch is for its own run: the next
// launch plays the menu's theme again.
TEST(AudioOut, OnlyTheVolumesOnTheFolderHoldAtTheNextLaunch) {
  struct Case {
    const char* what;
    const char* lastLaunch;  // a script for the launch before, if any
    const char* stored;      // settings.ini lines written before, if any
    bool heard;
  };
  const Case cases[] = {
      {"nothing chosen", nullptr, nullptr, true},
      // The switch is for its run only: the next launch starts with sound on.
      {"the switch turned off", "4.0 tap Sound-button\n", nullptr, true},
      {"the switch turned off and on", "4.0 tap Sound-button\n4.5 tap Sound-button\n", nullptr,
       true},
      {"a Sound key an older version left", nullptr, "Sound=1\n", true},
      {"the music at none of ten", nullptr, "MusicVolume=0\n", false},
      {"the music at three", nullptr, "MusicVolume=3\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir data, out;
    if (c.lastLaunch) {
      const std::filesystem::path script = out.Path() / "before.txt";
      std::ofstream(script) << c.lastLaunch;
      const Result before = RunGame({"--headless", "--data-dir", data.String(), "--script",
                                     script.string(), "--seconds", "5"});
      ASSERT_EQ(before.exitCode, 0) << before.err;
    }
    if (c.stored) std::ofstream(data.Path() / "settings.ini") << c.stored;
    const Result r = Record(data, out.Path() / "menu.wav", {"--seconds", "6"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::int16_t> samples = Samples(ReadAll(out.Path() / "menu.wav"));
    const std::size_t menu = static_cast<std::size_t>(3.7 * kRate) * 2;  // past the splash
    ASSERT_GT(samples.size(), menu);
    if (c.heard)
      EXPECT_GT(Peak(samples, menu), kCeiling / 100) << "the menu's theme";
    else
      EXPECT_EQ(Peak(samples, menu), 0);
  }
}

TEST(AudioOut, IsRefusedInAWindowAndReportedWhenItCannotBeWritten) {
  TempDir data;
  const Result windowed = RunGame({"--audio-out", (data.Path() / "x.wav").string()});
  EXPECT_EQ(windowed.exitCode, 2);
  EXPECT_NE(windowed.err.find("--audio-out needs --headless"), std::string::npos) << windowed.err;

  const Result unwritable =
      Record(data, data.Path() / "no-such-folder" / "x.wav", {"--frames", "10"});
  EXPECT_EQ(unwritable.exitCode, 1);
  EXPECT_NE(unwritable.err.find("--audio-out: "), std::string::npos) << unwritable.err;
}

}  // namespace
}  // namespace sw::e2e

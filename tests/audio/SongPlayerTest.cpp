#include "audio/SongPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/Themes.h"
#include "platform/AssetDir.h"

namespace sw::audio {
namespace {

constexpr int kRate = 44100;

Song Make(const std::string& text) {
  std::string error;
  std::optional<Song> song = ParseSong(text, "test.song", error);
  EXPECT_TRUE(song) << error;
  return song ? std::move(*song) : Song{};
}

// Renders in blocks of changing, odd sizes, as a device asks for them.
std::vector<float> Render(SongPlayer& player, std::int64_t frames) {
  std::vector<float> out(2 * static_cast<std::size_t>(frames), 0.0f);
  for (std::int64_t at = 0, block = 1; at < frames; at += block, block = block % 300 + 37) {
    block = std::min(block, frames - at);
    player.Render(out.data() + 2 * at, static_cast<int>(block));
  }
  return out;
}

// The frame of a beat's fraction `step / steps` at `tempo`, rounded half up, in whole numbers.
std::int64_t ExpectedFrame(std::int64_t step, int steps, int tempo, int rate) {
  const std::int64_t num = step * rate * 60;
  const std::int64_t den = static_cast<std::int64_t>(tempo) * steps;
  return (2 * num + den) / (2 * den);
}

// The first frame from `from` on where either channel is not silent; -1 if none.
std::int64_t FirstSound(const std::vector<float>& stereo, std::int64_t from) {
  for (std::size_t i = 2 * static_cast<std::size_t>(from); i < stereo.size(); ++i)
    if (stereo[i] != 0) return static_cast<std::int64_t>(i / 2);
  return -1;
}

float LargestStep(const std::vector<float>& stereo, std::int64_t from, std::int64_t to) {
  float largest = 0;
  for (std::int64_t i = std::max<std::int64_t>(from, 1); i < to; ++i)
    for (int c = 0; c < 2; ++c)
      largest = std::max(largest, std::fabs(stereo[2 * i + c] - stereo[2 * (i - 1) + c]));
  return largest;
}

float Rms(const std::vector<float>& stereo, std::int64_t from, std::int64_t to) {
  double sum = 0;
  for (std::int64_t i = 2 * from; i < 2 * to; ++i) sum += stereo[i] * stereo[i];
  return static_cast<float>(std::sqrt(sum / static_cast<double>(2 * (to - from))));
}

// A short blip: over long before the next one could start.
const char* const kBlip =
    "instrument a wave=square attack=0.002 decay=0.01 sustain=0 release=0.01 volume=0.3\n";

TEST(SongPlayer, StartsANoteOnTheFrameOfItsBeat) {
  struct Case {
    int tempo, steps, step, rate;
  };
  const Case cases[] = {
      {60, 4, 4, 44100},    // beat 1: one second
      {97, 4, 13, 44100},   // frames with a fraction below a half
      {120, 2, 7, 48000},
      {143, 3, 11, 44100},  // triplets
      {187, 4, 63, 22050},
      {300, 8, 61, 44100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tempo << " bpm, step " << c.step << "/" << c.steps
                                    << " at " << c.rate << " Hz");
    std::string track = "a";
    for (int s = 0; s < c.step; ++s) track += " .";
    SongPlayer player(Make("tempo " + std::to_string(c.tempo) + "\nsteps " +
                           std::to_string(c.steps) + "\n" + kBlip + "pattern p\n" + track +
                           " C5\nend\norder p\n"),
                      c.rate);
    player.Start(false);
    const std::int64_t expected = ExpectedFrame(c.step, c.steps, c.tempo, c.rate);
    const std::vector<float> out = Render(player, expected + 2000);
    EXPECT_EQ(FirstSound(out, 0), expected);
  }
}

// Each pass of the loop is counted from the start, so the rounding of one pass does not carry
// into the next.
TEST(SongPlayer, KeepsTimeOnEveryPassOfTheLoop) {
  const int tempo = 143, steps = 3;
  SongPlayer player(Make("tempo 143\nsteps 3\n" + std::string(kBlip) +
                         "pattern intro\na . . . .\nend\n"
                         "pattern tune\na . . C5 . . . .\nend\n"
                         "order intro\nloop\norder tune\n"),
                    kRate);
  player.Start(true);
  const int passes = 6;
  const std::vector<float> out =
      Render(player, ExpectedFrame(4 + 7 * passes, steps, tempo, kRate));
  for (int pass = 0; pass < passes; ++pass) {
    SCOPED_TRACE(pass);
    const std::int64_t passStart = ExpectedFrame(4 + 7 * pass, steps, tempo, kRate);
    EXPECT_EQ(FirstSound(out, passStart), ExpectedFrame(4 + 7 * pass + 2, steps, tempo, kRate));
  }
}

// A play begun at a section starts with that section's first note on its first frame, plays on
// to the end and loops back as a play from the top would, in time all the way.
TEST(SongPlayer, StartsAtTheSectionAskedAndLoopsOnFromThere) {
  const int tempo = 120, steps = 4;
  // Sections at steps 0 (the intro), 8 and 16; the loop goes back to 8. One blip each, at a
  // step of its own within its section.
  const Song song = Make("tempo 120\n" + std::string(kBlip) +
                         "pattern a\na C5 . . . . . . .\nend\n"
                         "pattern b\na . . C5 . . . . .\nend\n"
                         "pattern c\na . . . . . C5 . .\nend\n"
                         "order a\nloop\norder b c\n");
  ASSERT_EQ(song.sections, (std::vector<std::int32_t>{0, 8, 16}));
  struct Case {
    int section;
    std::int32_t startStep;
    std::vector<std::int64_t> onsets;  // in steps from Start
  };
  const Case cases[] = {
      {0, 0, {0, 10, 21, 26}},
      {1, 8, {2, 13, 18, 29}},
      {2, 16, {5, 10, 21, 26}},
      {3, 0, {0, 10, 21, 26}},  // counted on round: the top again
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    SongPlayer player(song, kRate);
    player.Start(true, c.section);
    EXPECT_EQ(player.StartStep(), c.startStep);
    const std::vector<float> out = Render(player, ExpectedFrame(32, steps, tempo, kRate));
    std::int64_t from = 0;
    for (const std::int64_t step : c.onsets) {
      const std::int64_t at = FirstSound(out, from);
      EXPECT_EQ(at, ExpectedFrame(step, steps, tempo, kRate)) << "step " << step;
      from = at + kRate / 20;  // past the blip
    }
  }
}

// Noise, filter sweeps, vibrato, detune and pitch drops: everything that could draw on a clock
// or a shared generator.
const char* const kBusy = R"(tempo 132
instrument lead wave=saw filter=low cutoff=800 resonance=0.5 sweep=3 vibrato=6 depth=0.3 detune=9
instrument kick wave=sine pitch=C2 drop=24 droptime=0.02 decay=0.2 sustain=0
instrument hat wave=noise filter=high cutoff=7000 decay=0.04 sustain=0 volume=0.3
instrument sq wave=square pulse=0.25 filter=band cutoff=1200 pan=-0.6
pattern p
lead C4 - E4 . G4 - - . | c5 . G4 . E4 - . .
kick X . . . X . x . | X . . . X . . x
hat  x x X x x x X x | x x X x x x X X
sq   . G3 . G3 . A3 . A3 | . B3 . B3 . G3 . .
end
order p*2
)";

TEST(SongPlayer, RendersTheSameSamplesEveryTimeInAnyBlocks) {
  const Song song = Make(kBusy);
  const std::int64_t frames = StepFrame(song, song.length, kRate) + kRate;

  SongPlayer first(song, kRate);
  first.Start(false);
  const std::vector<float> once = Render(first, frames);
  EXPECT_FALSE(first.Playing()) << "the cue has rung out";

  SongPlayer second(song, kRate);
  second.Start(false);
  std::vector<float> whole(once.size(), 0.25f);  // what the other sounds put there
  second.Render(whole.data(), static_cast<int>(frames));
  for (std::size_t i = 0; i < once.size(); ++i) {
    ASSERT_NEAR(whole[i] - 0.25f, once[i], 1e-6f) << "sample " << i;
  }

  first.Start(false);
  EXPECT_EQ(Render(first, frames), once) << "a second play of one player";
  EXPECT_GT(Rms(once, 0, frames), 0.01f);
}

TEST(SongPlayer, LoopsWithoutAGapOrAClick) {
  // Sines and a triangle, so any jump beyond the waves' own steepest is a click; every note of
  // the pattern is held to its end, so a loop that dropped its voices would leave a hole.
  const Song song = Make(R"(tempo 120
instrument pad wave=sine attack=0.05 sustain=0.8 release=0.4 volume=0.25
instrument bell wave=triangle attack=0.003 decay=0.4 sustain=0 release=0.3 volume=0.15
pattern a
pad  C3 - - - - - - - - - - - - - - -
pad  E3 - - - - - - - G3 - - - - - - -
bell . . . . G4 . . . . . . . C5 - - -
end
order a
loop
order a@5 a
)");
  SongPlayer player(song, kRate);
  player.Start(true);
  const std::int64_t seam = StepFrame(song, song.length, kRate);  // the first return
  const std::vector<float> out = Render(player, seam + kRate);

  // The steepest the waves themselves can be, four pads at full level (2 pi f A / rate, at
  // most C4) and the highest bell (4 f A / rate); a voice cut near its full level jumps by ten
  // times that.
  const float bound = 4 * 2 * 3.14159265f * 262 * 0.25f / kRate + 4 * 523.3f * 0.15f / kRate;
  EXPECT_LE(LargestStep(out, seam - kRate / 10, seam + kRate / 10), bound);
  for (std::int64_t at = seam - kRate / 20; at < seam + kRate / 20; at += kRate / 200) {
    SCOPED_TRACE(at - seam);
    EXPECT_GT(Rms(out, at, at + kRate / 200), 0.05f) << "a gap at the loop point";
  }
  EXPECT_TRUE(player.Playing());
}

TEST(SongPlayer, StopFadesOutThenFallsSilent) {
  const Song song = Make(R"(tempo 120
instrument pad wave=sine attack=0.02 sustain=1 release=0.3 volume=0.5
pattern a
pad A3 - - - - - - -
end
loop
order a
)");
  SongPlayer player(song, kRate);
  player.Start(true);
  std::vector<float> out = Render(player, kRate / 2);
  const float before = Rms(out, kRate / 4, kRate / 2);
  player.Stop();
  const std::int64_t fade = static_cast<std::int64_t>(SongPlayer::kStopSeconds * kRate);
  const std::vector<float> fading = Render(player, fade / 2);
  EXPECT_TRUE(player.Playing()) << "still fading";
  out.insert(out.end(), fading.begin(), fading.end());
  const std::vector<float> rest = Render(player, fade);
  out.insert(out.end(), rest.begin(), rest.end());
  EXPECT_FALSE(player.Playing());

  const std::int64_t stop = kRate / 2;
  EXPECT_GT(Rms(out, stop, stop + kRate / 100), 0.8f * before) << "a fade, not a cut";
  EXPECT_LT(Rms(out, stop + fade / 2 - kRate / 100, stop + fade / 2), 0.7f * before);
  EXPECT_LE(LargestStep(out, stop - 100, stop + 2 * fade),
            1.5f * 2 * 3.14159265f * 220 * 0.5f / kRate);
  EXPECT_EQ(Rms(out, stop + fade + kRate / 100, stop + fade + fade / 2), 0.0f);

  std::vector<float> after(2000, 0.5f);
  player.Render(after.data(), 1000);
  EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](float s) { return s == 0.5f; }))
      << "a stopped player adds nothing";
}

TEST(SongPlayer, PlaysOnceUnlessBothSongAndStartLoop) {
  const std::string body = std::string("tempo 240\n") + kBlip + "pattern p\na C5 . . .\nend\n";
  struct Case {
    const char* name;
    bool songLoops, startLoops, expectPlaying;
  };
  const Case cases[] = {
      {"a theme, looping", true, true, true},
      {"a theme, once", true, false, false},
      {"a cue asked to loop", false, true, false},
      {"a cue", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Song song = Make(body + (c.songLoops ? "loop\n" : "") + "order p\n");
    SongPlayer player(song, kRate);
    player.Start(c.startLoops);
    // Four passes: a song heard once has long rung out.
    const std::vector<float> out = Render(player, 4 * StepFrame(song, song.length, kRate));
    EXPECT_EQ(player.Playing(), c.expectPlaying);
    const std::int64_t third = 2 * StepFrame(song, song.length, kRate);
    EXPECT_EQ(FirstSound(out, third) >= 0, c.expectPlaying) << "notes of a third pass";
  }
}

// More notes at once than voices: the ones that give way must not click.
TEST(SongPlayer, VoicesThatGiveWayDoNotClick) {
  // A note on every step, each held for eight and then ringing on for seconds: the voices
  // that give way are still loud.
  std::string text = "tempo 290\nsteps 8\ninstrument low wave=sine attack=0.005 release=10 "
                     "sustain=1 volume=0.05\npattern p\n";
  for (int track = 0; track < 8; ++track) {
    text += "low";
    for (int s = 0; s < 64; ++s) text += s < track ? " ." : s % 8 == track ? " A0" : " -";
    text += "\n";
  }
  text += "end\norder p p\n";
  const Song song = Make(text);
  ASSERT_GT(song.notes.size(), static_cast<std::size_t>(SongPlayer::kVoices));
  SongPlayer player(song, kRate);
  player.Start(false);
  const std::vector<float> out = Render(player, StepFrame(song, song.length, kRate));
  // 48 sines of A0 at 0.05 can together move at most this fast; a voice cut at any level above
  // it would jump further.
  const float steepest = SongPlayer::kVoices * 2 * 3.14159265f * 27.5f * 0.05f / kRate;
  EXPECT_LE(LargestStep(out, 0, static_cast<std::int64_t>(out.size() / 2)), 1.5f * steepest);
  EXPECT_EQ(player.ActiveVoices(), SongPlayer::kVoices) << "every voice was in use";
}

TEST(SongPlayer, RoundsOffPeaksAboveTheKneeAndNeverPassesTheCeiling) {
  const std::string chords = R"(
instrument a wave=square attack=0.001 sustain=1 volume=1
pattern p
a C3 - - - G3 - - - C4 - - - E4 - - -
a E3 - - - B3 - - - G4 - - - C5 - - -
a G3 - - - D4 - - - E5 - - - G5 - - -
end
order p
)";
  SongPlayer loud(Make("tempo 120\nvolume 2" + chords), kRate);
  loud.Start(false);
  const std::vector<float> out = Render(loud, kRate * 3);
  float peak = 0;
  for (float s : out) peak = std::max(peak, std::fabs(s));
  EXPECT_LE(peak, SongPlayer::kCeiling);
  EXPECT_GT(peak, 0.95f * SongPlayer::kCeiling) << "six square waves at twice full scale";

  // Under the knee the level is the song's own: twice the volume, twice every sample.
  SongPlayer quiet(Make("tempo 120\nvolume 0.03" + chords), kRate);
  SongPlayer twice(Make("tempo 120\nvolume 0.06" + chords), kRate);
  quiet.Start(false);
  twice.Start(false);
  const std::vector<float> a = Render(quiet, kRate * 3);
  const std::vector<float> b = Render(twice, kRate * 3);
  float largest = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    largest = std::max(largest, std::fabs(b[i]));
    ASSERT_FLOAT_EQ(b[i], 2 * a[i]) << "sample " << i;
  }
  EXPECT_GT(largest, 0.5f * SongPlayer::kKnee);
}

// Each shipped piece on its own, at the stream's full gain: its peaks about -3 dBFS and its
// body loud enough to be music, so a change to a song that upsets its level shows here.
class ShippedSong : public testing::TestWithParam<std::string_view> {};

TEST_P(ShippedSong, PeaksNearMinusThreeDecibelsWithAFullBody) {
  const std::optional<std::filesystem::path> assets = FindAssetDir();
  ASSERT_TRUE(assets);
  const int rate = 22050;  // half the work; the levels barely depend on it
  std::string error;
  const std::string file = SongFileName(GetParam());
  const std::optional<Song> song = LoadSong(*assets / file, file, error);
  ASSERT_TRUE(song) << error;
  SongPlayer player(*song, rate);
  player.Start(true);
  const std::int64_t end = StepFrame(*song, song->length, rate);
  const std::vector<float> out = Render(player, end + rate);
  float peak = 0;
  for (float s : out) peak = std::max(peak, std::fabs(s));
  const auto decibels = [](float x) { return 20 * std::log10(std::max(x, 1e-9f)); };
  EXPECT_GE(decibels(peak), -4.5f);
  EXPECT_LE(decibels(peak), -2.9f);
  const float rms = decibels(Rms(out, StepFrame(*song, song->loopStep, rate), end));
  EXPECT_GE(rms, -18.0f);
  EXPECT_LE(rms, -12.0f);
}

INSTANTIATE_TEST_SUITE_P(Soundtrack, ShippedSong, testing::ValuesIn(kSoundtrack),
                         [](const testing::TestParamInfo<std::string_view>& param) {
                           std::string name(param.param);  // a test's name has no '-'
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

// The player as the mixer drives it: on the music bus, heard while it plays, gone once Stop has
// faded it.
TEST(SongPlayer, PlaysOnTheMixersMusicBusAndStopsThroughIt) {
  const Song song = Make(R"(tempo 120
instrument pad wave=triangle attack=0.01 sustain=0.8 release=0.2 volume=0.5
pattern p
pad A3 - - - - - - - C4 - - - - - - -
end
loop
order p
)");
  Mixer mixer(kRate);
  mixer.AddStream("theme", std::make_unique<SongPlayer>(song, kRate), Bus::Music);
  const std::uint64_t source = 7;
  mixer.Play(source, "theme", true, 1);
  std::vector<float> out(2 * kRate / 2);
  mixer.Render(out.data(), kRate / 2);
  EXPECT_TRUE(mixer.Sounding(source));
  EXPECT_GT(Rms(out, kRate / 4, kRate / 2), 0.05f);

  mixer.Stop(source);
  mixer.Render(out.data(), kRate / 2);
  EXPECT_FALSE(mixer.Sounding(source));
  mixer.Render(out.data(), kRate / 10);
  EXPECT_EQ(Rms(out, 0, kRate / 10), 0.0f);
}

}  // namespace
}  // namespace sw::audio

/*
 * Checks how song text becomes one list of timed notes, how faulty text is refused, and whether
 * the songs in the asset directory load and keep within set lengths. The written cases go through
 * Parse, while the file cases call LoadSong with a path to open and a name to report. Both return
 * an optional and leave the reason for a refusal in the caller's string, so a test that reads a
 * song asserts the optional first. The tests share no state, but the shipped songs need an asset
 * directory with a music folder in it. The last test covers only the choice of theme by level.
 */
#include "audio/Song.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "audio/Themes.h"
#include "platform/AssetDir.h"

namespace sw::audio {
namespace {

std::optional<Song> Parse(const std::string& text, std::string& error) {
  // The malformed cases compare the beginning of each error with this name, so changing it here
  // means changing it there too.
  return ParseSong(text, "test.song", error);
}

TEST(Song, FlattensTheOrderListIntoOneTimeLine) {
  // The # inside G#4 belongs to the note, while a # after a space opens a comment. Bars only
  // divide the text and take no step, so tune is 8 steps long. The 2 steps of beat repeat four
  // times to fill them.
  const std::string text = R"(
tempo 90
steps 2
volume 0.5
instrument lead wave=sine attack=0.01
instrument kick wave=sine pitch=C2 drop=12
pattern tune
lead C4 - e4 . | G#4 - - .  # a sharp is no comment
end
pattern beat      # half as long: plays twice under the tune
kick X x
end
order tune+beat
loop
order tune@2*2
)";
  std::string error;
  const std::optional<Song> song = Parse(text, error);
  // Stops the test here on a refusal, since the lines below dereference the optional.
  ASSERT_TRUE(song) << error;
  EXPECT_EQ(song->tempo, 90);
  EXPECT_EQ(song->stepsPerBeat, 2);
  EXPECT_FLOAT_EQ(song->volume, 0.5f);
  // tune+beat gives 8 steps, and tune@2*2 gives two passes of 8, so 24 in all. The loop line
  // stands after the first entry, which puts the return at step 8.
  EXPECT_EQ(song->length, 24);
  EXPECT_TRUE(song->loops);
  EXPECT_EQ(song->loopStep, 8);
  // Two steps a beat at 90 beats a minute make 180 steps a minute: 24 steps last 8 seconds, and
  // the 16 from the loop step on last about 5.33.
  EXPECT_DOUBLE_EQ(SongSeconds(*song), 24 * 60.0 / (90 * 2));
  EXPECT_DOUBLE_EQ(LoopSeconds(*song), 16 * 60.0 / (90 * 2));

  // Steps count from the start of the song, not of the pattern, and instrument is the index in
  // order of definition: lead is 0 and kick is 1.
  struct Expected {
    int step, length, instrument, pitch;
    float velocity;
  };
  // Notes are ordered by step, with the lead before the kick where both start together. A hold
  // lengthens the note before it, so "G#4 - -" is one note of length 3. Capitals play at velocity
  // 1 and small letters at 0.6. C4 is 60, so @2 turns 60, 64 and 68 into 62, 66 and 70, and the
  // second repeat places them again 8 steps later.
  const Expected expected[] = {
      {0, 2, 0, 60, 1.0f}, {0, 1, 1, 36, 1.0f},  {1, 1, 1, 36, 0.6f}, {2, 1, 0, 64, 0.6f},
      {2, 1, 1, 36, 1.0f}, {3, 1, 1, 36, 0.6f},  {4, 3, 0, 68, 1.0f}, {4, 1, 1, 36, 1.0f},
      {5, 1, 1, 36, 0.6f}, {6, 1, 1, 36, 1.0f},  {7, 1, 1, 36, 0.6f}, {8, 2, 0, 62, 1.0f},
      {10, 1, 0, 66, 0.6f}, {12, 3, 0, 70, 1.0f}, {16, 2, 0, 62, 1.0f}, {18, 1, 0, 66, 0.6f},
      {20, 3, 0, 70, 1.0f},
  };
  // The counts must agree before the loop, which indexes both lists by the same number.
  ASSERT_EQ(song->notes.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    const Note& n = song->notes[i];
    EXPECT_EQ(n.step, expected[i].step);
    EXPECT_EQ(n.length, expected[i].length);
    EXPECT_EQ(n.instrument, expected[i].instrument);
    EXPECT_EQ(n.pitch, expected[i].pitch);
    EXPECT_FLOAT_EQ(n.velocity, expected[i].velocity);
  }
}

TEST(Song, ReadsInstrumentKeysAndForgivesWindowsLineEndsAndAByteOrderMark) {
  // A \x escape takes in as many hex digits as follow it. The byte order mark can run straight
  // into "tempo" only because t is not one; a text starting with a to f would need its literal
  // split.
  const std::string text =
      "\xEF\xBB\xBFtempo 120\r\n"
      "instrument pad wave=saw pulse=0.3 attack=0.4 decay=1 sustain=0.5 release=2 volume=0.3 "
      "pan=-0.5 filter=band cutoff=900 resonance=0.4 sweep=2 sweeptime=0.3 vibrato=5 depth=0.25 "
      "detune=7 pitch=F#3 drop=3 droptime=0.02\r\n"
      "pattern p\r\npad X\r\nend\r\norder p\r\n";
  std::string error;
  const std::optional<Song> song = Parse(text, error);
  ASSERT_TRUE(song) << error;
  EXPECT_FALSE(song->loops) << "no loop line: a cue";
  // A song that does not loop has a loop time of exactly zero, so the length of a cue has to be
  // read from SongSeconds.
  EXPECT_EQ(LoopSeconds(*song), 0);
  ASSERT_EQ(song->instruments.size(), 1u);
  const Instrument& in = song->instruments[0];
  EXPECT_EQ(in.wave, Wave::Saw);
  EXPECT_FLOAT_EQ(in.pulse, 0.3f);
  EXPECT_FLOAT_EQ(in.attack, 0.4f);
  EXPECT_FLOAT_EQ(in.decay, 1);
  EXPECT_FLOAT_EQ(in.sustain, 0.5f);
  EXPECT_FLOAT_EQ(in.release, 2);
  EXPECT_FLOAT_EQ(in.volume, 0.3f);
  EXPECT_FLOAT_EQ(in.pan, -0.5f);
  EXPECT_EQ(in.filter, Filter::BandPass);
  EXPECT_FLOAT_EQ(in.cutoff, 900);
  EXPECT_FLOAT_EQ(in.resonance, 0.4f);
  EXPECT_FLOAT_EQ(in.sweep, 2);
  EXPECT_FLOAT_EQ(in.sweepTime, 0.3f);
  EXPECT_FLOAT_EQ(in.vibratoRate, 5);
  EXPECT_FLOAT_EQ(in.vibratoDepth, 0.25f);
  EXPECT_FLOAT_EQ(in.detune, 7);
  // With C4 at 60, C3 is 48 and F#3 lies six semitones above it, at 54.
  EXPECT_EQ(in.pitch, 54);
  EXPECT_FLOAT_EQ(in.drop, 3);
  EXPECT_FLOAT_EQ(in.dropTime, 0.02f);
  ASSERT_EQ(song->notes.size(), 1u);
  // X names no pitch of its own and sounds at the one its instrument was given.
  EXPECT_EQ(song->notes[0].pitch, 54);
}

// Joins the copies with nothing between them, so any space or line break must be part of s. Zero
// times gives an empty string.
std::string Repeat(const std::string& s, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += s;
  return out;
}

// Every fault: nothing parsed, and one line naming the file and where the fault is.
TEST(Song, RefusesMalformedTextWithOneLineNamingTheFileAndTheLine) {
  // The line numbers expected below are counted by hand from these two blocks, so a line added to
  // either moves them all.
  const std::string head = "tempo 120\ninstrument a wave=sine\n";  // lines 1 and 2
  const std::string tune = "pattern p\na C4 D4 E4 F4\nend\n";       // lines 3 to 5
  const std::string big = "pattern big\n" + Repeat("a " + Repeat("C4 ", 64) + "\n", 8) + "end\n";
  struct Case {
    const char* name;
    std::string text;
    std::string starts;  // the error's beginning: file and place
    const char* says;    // and a part of what it says
  };
  const Case cases[] = {
      {"an unknown word", head + "tempi 120\n", "test.song: line 3: ", "unknown word 'tempi'"},
      {"a tempo out of range", "tempo 900\n", "test.song: line 1: ", "30 to 300"},
      {"a tempo in words", "tempo fast\n", "test.song: line 1: ", "whole number"},
      {"a tempo twice", head + "tempo 100\n", "test.song: line 3: ", "first on line 1"},
      {"no tempo", "instrument a\npattern p\na C4\nend\norder p\n", "test.song: ", "'tempo'"},
      {"no order", head + tune, "test.song: ", "'order'"},
      {"an unknown note", head + "pattern p\na C4 H4\nend\norder p\n", "test.song: line 4: ",
       "step 2: unknown note 'H4'"},
      {"a note out of range", head + "pattern p\na C9\nend\norder p\n", "test.song: line 4: ",
       "out of range"},
      {"a hold of nothing", head + "pattern p\na . -\nend\norder p\n", "test.song: line 4: ",
       "holds no note"},
      {"tracks of two lengths", head + "pattern p\na C4 D4\na C4\nend\norder p\n",
       "test.song: line 5: ", "1 steps where"},
      {"too many steps", head + "pattern p\na " + Repeat(". ", 65) + "\nend\norder p\n",
       "test.song: line 4: ", "more than 64 steps"},
      {"an unknown instrument", head + "pattern p\nb C4\nend\norder p\n", "test.song: line 4: ",
       "unknown instrument 'b'"},
      {"a pattern without end", head + "pattern p\na C4\n", "test.song: line 3: ", "no 'end'"},
      {"an end of nothing", head + "end\n", "test.song: line 3: ", "outside a pattern"},
      {"an empty pattern", head + "pattern p\nend\n", "test.song: line 4: ", "empty"},
      {"a pattern twice", head + tune + tune, "test.song: line 6: ", "defined twice"},
      {"an unknown key", "tempo 120\ninstrument a wave=sine colour=red\n", "test.song: line 2: ",
       "unknown instrument key 'colour'"},
      {"a key twice", "tempo 120\ninstrument a volume=1 volume=0.5\n", "test.song: line 2: ",
       "given twice"},
      {"a value in words", "tempo 120\ninstrument a attack=fast\n", "test.song: line 2: ",
       "attack: expected a number"},
      {"a value out of range", "tempo 120\ninstrument a release=0\n", "test.song: line 2: ",
       "release: expected 0.005 to 10"},
      {"an unknown wave", "tempo 120\ninstrument a wave=piano\n", "test.song: line 2: ",
       "unknown 'piano'"},
      {"an instrument twice", head + "instrument a\n", "test.song: line 3: ", "defined twice"},
      {"an unknown pattern", head + tune + "order p q\n", "test.song: line 6: ",
       "unknown pattern 'q'"},
      {"a transposition out of range", head + tune + "\norder p p@60\n", "test.song: line 7: ",
       "transpose"},
      {"transposed off the keyboard", head + "pattern p\na B8\nend\norder p@2\n",
       "test.song: line 6: ", "transposed out of range"},
      {"a repeat out of range", head + tune + "order p*99\n", "test.song: line 6: ", "repeat"},
      {"a pattern that does not fit",
       head + tune + "pattern q\na C4 D4 E4\nend\norder p+q\n", "test.song: line 9: ",
       "does not fit"},
      {"five patterns at once", head + tune + "order p+p+p+p+p\n", "test.song: line 6: ",
       "more than 4 patterns"},
      {"a loop with nothing after it", head + tune + "order p\nloop\n", "test.song: line 7: ",
       "'loop' has no order entry"},
      {"a loop with a value", head + tune + "loop 2\norder p\n", "test.song: line 6: ",
       "takes nothing"},
      {"too many order entries", head + tune + Repeat("order p*16\n", 17),
       "test.song: line 22: ", "more than 256 order entries"},
      {"too many notes", head + big + "order big+big+big+big*16\norder big\n",
       "test.song: line 14: ", "more than 32768 notes"},
      {"a control character", head + "pattern p\na C4\x01\nend\norder p\n",
       "test.song: line 4: ", "unexpected character in 'C4\\x01'"},
      {"a long line", head + "# " + std::string(600, 'x') + "\n", "test.song: line 3: ",
       "longer than 512"},
      {"a huge file", std::string(kMaxSongBytes + 1, '\n'), "test.song: ", "larger than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh for each case, so a message left by the one before cannot satisfy the checks.
    std::string error;
    EXPECT_FALSE(Parse(c.text, error));
    EXPECT_TRUE(error.starts_with(c.starts)) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    // Keeps a message from quoting its input whole, as the case with a line of over 600 characters
    // would show.
    EXPECT_LT(error.size(), 200u) << error;
  }
}

TEST(Song, AFileThatCannotBeReadIsRefusedUnderItsName) {
  std::string error;
  // The path opened and the name reported differ on purpose: the error must begin with the second.
  EXPECT_FALSE(LoadSong("no-such-folder/none.song", "music/none.song", error));
  EXPECT_TRUE(error.starts_with("music/none.song: ")) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

// The soundtrack as shipped: every piece there, themes of a minute or more that loop, cues that
// are heard once and are over in a few seconds, and the short quiet loop that follows them.
TEST(Song, ShippedSongsParseThemesLoopAMinuteOrMoreCuesDoNotLoop) {
  const std::optional<std::filesystem::path> assets = FindAssetDir();
  ASSERT_TRUE(assets);
  int files = 0;
  // Looks only at the music folder itself, not at folders inside it.
  for (const auto& entry : std::filesystem::directory_iterator(*assets / "music"))
    files += entry.path().extension() == ".song" ? 1 : 0;
  // Equal counts alone do not prove that the names match; the loop below does the rest by loading
  // each listed song.
  EXPECT_EQ(files, static_cast<int>(kSoundtrack.size())) << "a song nobody plays, or one missing";
  for (const std::string_view name : kSoundtrack) {
    SCOPED_TRACE(name);
    const bool cue = name == kWinCue || name == kLoseCue;
    std::string error;
    const std::string file = SongFileName(name);
    const std::optional<Song> song = LoadSong(*assets / file, file, error);
    ASSERT_TRUE(song) << error;
    // A cue must have no loop line, and every other piece must have one.
    EXPECT_EQ(song->loops, !cue);
    if (name == kRestTheme) {
      // A short loop: it only waits with the player on a result panel.
      EXPECT_GE(LoopSeconds(*song), 10.0);
      EXPECT_LE(LoopSeconds(*song), 40.0);
    } else if (!cue) {
      // The lower bound is on the part that repeats and the upper one on the whole piece, so a
      // long intro cannot make up for a short loop.
      EXPECT_GE(LoopSeconds(*song), 60.0);
      EXPECT_LE(SongSeconds(*song), 240.0);
    } else {
      EXPECT_GE(SongSeconds(*song), 1.5);
      EXPECT_LE(SongSeconds(*song), 8.0);
    }
  }
}

TEST(Song, EachActOfTenLevelsHasItsTheme) {
  struct Case {
    int level;
    std::string_view theme;
  };
  // The first and last level of each act, where a division off by one would show: 10 still belongs
  // to the first act and 11 opens the second.
  const Case cases[] = {{1, "level1"},  {10, "level1"}, {11, "level2"},
                        {20, "level2"}, {21, "level3"}, {30, "level3"}};
  for (const Case& c : cases) EXPECT_EQ(DecadeTheme(c.level), c.theme) << "level " << c.level;
}

}  // namespace
}  // namespace sw::audio

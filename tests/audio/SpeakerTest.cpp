#include "audio/Speaker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "prefs/Choices.h"
#include "support/Harness.h"

namespace sw::test {
namespace {

// The loudest sample of the next `frames` the speaker makes.
int Loudest(audio::Speaker& speaker, int frames = 2048) {
  std::vector<std::int16_t> out(2 * static_cast<std::size_t>(frames));
  speaker.Render(out.data(), frames);
  int peak = 0;
  for (std::int16_t s : out) peak = std::max(peak, std::abs(s));
  return peak;
}

class SpeakerWorld : public ::testing::Test {
 protected:
  AudioSource& Source(const std::string& clip, bool loop) {
    ObjectRef o = h.Build([&](World& w) {
      ObjectRef made = w.Create("Sound");
      made->Add<AudioSource>(clip, loop);
      return made;
    });
    h.Step();
    return *o->Get<AudioSource>();
  }
  // One frame of the game, heard.
  void Frame() {
    h.Step();
    speaker.Hear(h.world);
  }

  Harness h;
  audio::Speaker speaker{false};
};

TEST_F(SpeakerWorld, ALoopEndsWithItsObjectWhileAShortSoundRingsOn) {
  AudioSource& loop = Source("rocket", true);
  loop.Play();
  speaker.Hear(h.world);
  EXPECT_GT(Loudest(speaker), 0);
  h.world.Remove(loop.Object().Ref());
  Frame();
  Frame();
  Loudest(speaker, 512);  // the fade
  EXPECT_EQ(Loudest(speaker), 0);

  AudioSource& shot = Source("explosion", false);
  shot.Play();
  speaker.Hear(h.world);
  h.world.Remove(shot.Object().Ref());
  Frame();
  EXPECT_GT(Loudest(speaker), 0) << "a blast outlives the object that made it";
}

TEST_F(SpeakerWorld, PitchZeroHoldsALoopAndPitchOneLetsItGo) {
  AudioSource& music = Source("rocket", true);
  music.Play();
  speaker.Hear(h.world);
  EXPECT_GT(Loudest(speaker), 0);
  music.SetPitch(0);
  speaker.Hear(h.world);
  Loudest(speaker, 512);  // what the limiter still held
  EXPECT_EQ(Loudest(speaker), 0);
  Frame();
  EXPECT_EQ(Loudest(speaker), 0) << "held until let go";
  music.SetPitch(1);
  speaker.Hear(h.world);
  EXPECT_GT(Loudest(speaker), 0);
}

// A steady tone, as a song would be: made as it plays.
class Tone final : public audio::Stream {
 public:
  explicit Tone(int* startedAt = nullptr) : startedAt_(startedAt) {}
  void Start(bool, int section) override {
    on_ = true;
    if (startedAt_) *startedAt_ = section;
  }
  void Stop() override { on_ = false; }
  bool Playing() const override { return on_; }
  void Render(float* stereo, int frames) override {
    for (int i = 0; i < 2 * frames; ++i) stereo[i] += (phase_++ / 50) % 2 ? 0.3f : -0.3f;
  }

 private:
  int* startedAt_;
  bool on_ = false;
  int phase_ = 0;
};

// A level's theme begins where its source says, through the commands and the mix.
TEST_F(SpeakerWorld, AMusicSourceStartsItsSongAtItsSection) {
  int startedAt = -1;
  speaker.AddMusic("music-test", std::make_unique<Tone>(&startedAt));
  AudioSource& music = Source("music-test", true);
  music.section = 4;
  music.Play();
  speaker.Hear(h.world);
  EXPECT_EQ(startedAt, 4);
}

TEST_F(SpeakerWorld, PausedMusicStandsStillAndStoppedMusicEnds) {
  speaker.AddMusic("music-test", std::make_unique<Tone>());
  AudioSource& music = Source("music-test", true);
  music.Play();
  speaker.Hear(h.world);
  EXPECT_GT(Loudest(speaker), 0);
  music.SetPitch(0);
  speaker.Hear(h.world);
  Loudest(speaker, 512);
  EXPECT_EQ(Loudest(speaker), 0);
  music.SetPitch(1);
  speaker.Hear(h.world);
  EXPECT_GT(Loudest(speaker), 0);
  music.Stop();
  speaker.Hear(h.world);
  Loudest(speaker, 512);
  EXPECT_EQ(Loudest(speaker), 0);
}

TEST_F(SpeakerWorld, AnUnknownClipIsSilenceNotAFault) {
  Source("no-such-clip", true).Play();
  speaker.Hear(h.world);
  EXPECT_EQ(Loudest(speaker), 0);
}

// Music switched back on in the pause panel starts where its source stands still: it waits, and
// sounds once the game goes on.
TEST_F(SpeakerWorld, ALoopStartedWhileItsSourceStandsStillWaitsToBeLetGo) {
  AudioSource& music = Source("rocket", true);
  music.SetPitch(0);
  speaker.Hear(h.world);
  Frame();
  music.Play();
  speaker.Hear(h.world);
  EXPECT_EQ(Loudest(speaker), 0);
  Frame();
  EXPECT_EQ(Loudest(speaker), 0);
  music.SetPitch(1);
  speaker.Hear(h.world);
  EXPECT_GT(Loudest(speaker), 0);
}

// The player's volumes, heard with the next frame: tenths of the mix as it was made.
TEST_F(SpeakerWorld, TheBusVolumesFollowTheStoredChoices) {
  // The mix as made (Mixer.h): music about 8 dB under the effects, the effects at full. Pinned
  // here so that a changed bus volume fails rather than moving the test with it.
  constexpr float kMusicAsMade = 0.4f;
  constexpr float kEffectsAsMade = 1.0f;
  struct Case {
    int music;  // -1: not stored
    int effects;
    float musicShare;
    float effectsShare;
  };
  const Case cases[] = {{-1, -1, 1, 1}, {10, 10, 1, 1}, {5, 0, 0.5f, 0}, {0, 3, 0, 0.3f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.music << " " << c.effects);
    if (c.music >= 0) h.settings.SetInt(prefs::kMusicVolume.key, c.music);
    if (c.effects >= 0) h.settings.SetInt(prefs::kEffectsVolume.key, c.effects);
    Frame();
    EXPECT_FLOAT_EQ(speaker.Volume(audio::Bus::Music), kMusicAsMade * c.musicShare);
    EXPECT_FLOAT_EQ(speaker.Volume(audio::Bus::Effects), kEffectsAsMade * c.effectsShare);
  }
}

TEST_F(SpeakerWorld, EffectsAtZeroAreSilentAndComeBackWhenTurnedUp) {
  h.settings.SetInt(prefs::kEffectsVolume.key, 0);
  AudioSource& loop = Source("rocket", true);
  loop.Play();
  speaker.Hear(h.world);
  Loudest(speaker, 512);
  EXPECT_EQ(Loudest(speaker), 0);
  h.settings.SetInt(prefs::kEffectsVolume.key, 4);
  Frame();
  Loudest(speaker, 512);
  const int quiet = Loudest(speaker);
  EXPECT_GT(quiet, 0);
  h.settings.SetInt(prefs::kEffectsVolume.key, 10);
  Frame();
  Loudest(speaker, 512);
  EXPECT_GT(Loudest(speaker), quiet);
}

}  // namespace
}  // namespace sw::test

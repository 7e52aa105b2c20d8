/*
 * Checks that an effect object removes itself after Destroythis seconds of game time, and that it
 * plays its sound only when asked to and when the sound switch is on. MakeEffect builds the object
 * inside LevelHarness::Build; the tests then step the frames and watch the ObjectRef turn empty.
 */
#include <gtest/gtest.h>

#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "projectiles/Destroygameabjects.h"
#include "support/Level.h"

namespace sw::test {
namespace {

ObjectRef MakeEffect(World& w, float destroythis, bool sound, bool withAudio) {
  ObjectRef o = w.Create("Explosion");
  if (withAudio) o->Add<AudioSource>("boom");
  Destroygameabjects& d = o->Add<Destroygameabjects>();
  d.Destroythis = destroythis;
  d.Sound = sound;
  return o;
}

TEST(Destroygameabjects, RemovesItsObjectAfterItsLifeOfGameTime) {
  LevelHarness h;
  ObjectRef effect = h.Build([](World& w) { return MakeEffect(w, 0.5f, false, false); });
  h.Step();  // starts
  // Half a second is 30 frames of 1/60 s. The starting frame does not count, so the object
  // outlives 30 steps and goes in the 31st.
  h.Step(29);
  EXPECT_TRUE(effect);
  h.Step();
  EXPECT_FALSE(effect);
}

TEST(Destroygameabjects, StaysFrozenWhileTimeStandsStill) {
  LevelHarness h;
  ObjectRef effect = h.Build([](World& w) { return MakeEffect(w, 0.5f, false, false); });
  h.Step(10);
  h.world.SetTimeScale(0);
  h.Step(600);
  EXPECT_TRUE(effect);
  h.world.SetTimeScale(1);
  // Nine counted frames came before the stop; these 20 make 29, one short of 30.
  h.Step(20);
  EXPECT_TRUE(effect);
  h.Step();
  EXPECT_FALSE(effect);
}

TEST(Destroygameabjects, PlaysItsSoundOnlyWhenAskedAndSoundIsOn) {
  struct Case {
    const char* name;
    bool sound;
    int manageSound;
    bool withAudio;
    int plays;
  };
  // A manageSound of 0 means on and 1 means off.
  const Case cases[] = {
      {"asked, sound on", true, 0, true, 1},
      {"asked, sound off", true, 1, true, 0},
      {"not asked", false, 0, true, 0},
      {"asked, but no audio source", true, 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LevelHarness h;
    h.manage->Sound = c.manageSound;
    ObjectRef effect = h.Build([&](World& w) { return MakeEffect(w, 1, c.sound, c.withAudio); });
    h.Step();
    // Without an audio source only the removal below is checked.
    if (const AudioSource* audio = effect->Get<AudioSource>()) {
      EXPECT_EQ(audio->PlayCount(), c.plays);
    }
    h.StepSeconds(1);
    EXPECT_FALSE(effect);  // the sound does not change the life time
  }
}

}  // namespace
}  // namespace sw::test

#include "prefs/Choices.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/Log.h"
#include "platform/Settings.h"
#include "support/TempFolder.h"

namespace sw::prefs {
namespace {

class Choices : public test::TempFolderTest {
 protected:
  // A launch on the folder: the keys registered, then the folder opened.
  void Open(Settings& settings) {
    RegisterChoiceKeys(settings);
    settings.Open(dir_);
  }
  Log log_;
};

TEST_F(Choices, UnsetTheyGiveTheGameAsItAlwaysPlayed) {
  Settings settings(log_);
  Open(settings);
  for (const Choice& c : kChoices) EXPECT_EQ(Get(settings, c), c.fallback) << c.key;
  EXPECT_FALSE(IsOn(settings, kSlowGame));
  EXPECT_FALSE(IsOn(settings, kContinues));
  EXPECT_TRUE(IsOn(settings, kShake));
}

// A value other than the default, for each choice.
int Other(const Choice& c) { return c.fallback == c.max ? c.min : c.max; }

TEST_F(Choices, EachIsKeptAcrossALaunchAndADamagedValueFallsBack) {
  {
    Settings settings(log_);
    Open(settings);
    for (const Choice& c : kChoices) settings.SetInt(c.key, Other(c));
    settings.Commit();
    ASSERT_TRUE(settings.Flush());
  }
  {
    Settings settings(log_);
    Open(settings);
    for (const Choice& c : kChoices) EXPECT_EQ(Get(settings, c), Other(c)) << c.key;
  }
  // Out of range either way or not a number: each falls back on its own, the others stay.
  test::WriteText(dir_ / "settings.ini",
                  "CalmFlashes=1\nContinues=1\nEffectsVolume=11\nFingerGap=2\nMusicVolume=0\n"
                  "Shake=0\nSlowGame=1\nSound=-1\nVibrate=x\n");
  Settings settings(log_);
  Open(settings);
  EXPECT_EQ(Get(settings, kEffectsVolume), kEffectsVolume.fallback);
  EXPECT_EQ(Get(settings, kVibrate), kVibrate.fallback);
  for (const Choice& c : {kCalmFlashes, kContinues, kFingerGap, kMusicVolume, kShake, kSlowGame})
    EXPECT_EQ(Get(settings, c), Other(c)) << c.key;
}

}  // namespace
}  // namespace sw::prefs

// The settings panel, in the real scenes on a real data folder: where it opens and what BACK
// returns to, what each control stores, where VIBRATION is offered and how the rows fit.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "ads/AdNetwork.h"
#include "content/Scenes.h"
#include "content/SettingsPanel.h"
#include "flow/Manage.h"
#include "flow/Vocabulary.h"
#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Haptics.h"
#include "platform/Ui.h"
#include "prefs/Choices.h"
#include "support/Harness.h"
#include "support/RealGame.h"
#include "support/TempFolder.h"

namespace sw::test {
namespace {

namespace fs = std::filesystem;
using content::kSettingsClose;
using content::kSettingsPanel;

constexpr std::string_view kOpen = "Settings-button";

// A phone that can buzz.
class Motor final : public Haptics {
 public:
  bool CanVibrate() const override { return true; }
};

// The main menu's buttons, which the panel hides while it is open.
const std::vector<std::string_view> kMainMenu = {
    vocab::name::Playbutton, vocab::name::LevelsButton, vocab::name::SelectPlayerButton,
    vocab::name::SoundButton, vocab::name::ExitButton, "Records-button", kOpen};

// What the game runs on.
struct Device {
  Haptics* motor = nullptr;  // when the platform can vibrate
  Vec2 screen{1080, 1920};
  ads::Fill ads = ads::Fill::Off;
};

class SettingsPanel : public TempFolderTest {
 protected:
  // A launch on `dir` as the game makes one: the keys registered, the folder opened, the splash
  // played.
  std::unique_ptr<Harness> Launch(const fs::path& dir, Device device = {}) {
    auto h = std::make_unique<Harness>();
    if (device.motor) h->world.SetHaptics(*device.motor);
    h->world.SetScreenSize(device.screen);
    LimitStoredKeys(h->settings);
    prefs::RegisterChoiceKeys(h->settings);
    h->settings.Open(dir);
    OpenPastSplash(*h, device.ads);
    return h;
  }

  // A press and release on the named button, then a frame for what it opened to start.
  static bool Tap(Harness& h, std::string_view name) {
    return TapButton(h, name, 2);
  }
  static void Escape(Harness& h) {
    h.input.keys.Add(Key::Escape);
    h.Step();
  }
  static bool Shown(const Harness& h, std::string_view name) {
    return static_cast<bool>(h.world.Find(name));
  }
  static std::string TextOf(const Harness& h, std::string_view name) {
    const Ref<Text> t = h.world.FindComponent<Text>(name);
    return t ? t->text : "<none>";
  }

  // The key's line in the folder's settings.ini, "" when it has none.
  static std::string OnDisk(const fs::path& dir, std::string_view key) {
    std::istringstream lines(ReadText(dir / "settings.ini"));
    for (std::string line; std::getline(lines, line);)
      if (line.starts_with(std::string(key) + "=")) return line;
    return "";
  }
};

TEST_F(SettingsPanel, OpensFromTheMainMenuAndBackOrEscapeReturnsToIt) {
  auto h = Launch(dir_);
  for (bool byEscape : {false, true}) {
    SCOPED_TRACE(byEscape ? "Escape" : "BACK");
    ASSERT_TRUE(Tap(*h, kOpen));
    EXPECT_TRUE(Shown(*h, kSettingsPanel));
    for (std::string_view b : kMainMenu) EXPECT_FALSE(Shown(*h, b)) << b;
    if (byEscape)
      Escape(*h);
    else
      ASSERT_TRUE(Tap(*h, kSettingsClose));
    EXPECT_FALSE(Shown(*h, kSettingsPanel));
    for (std::string_view b : kMainMenu) EXPECT_TRUE(Shown(*h, b)) << b;
  }
}

TEST_F(SettingsPanel, OpensOverThePausedLevelAndBackReturnsToThePausePanelStillPaused) {
  auto h = Launch(dir_);
  ASSERT_TRUE(Tap(*h, vocab::name::Playbutton));
  h->StepSeconds(3);
  ASSERT_TRUE(Tap(*h, "Pause"));
  for (bool byEscape : {false, true}) {
    SCOPED_TRACE(byEscape ? "Escape" : "BACK");
    ASSERT_TRUE(Tap(*h, "Pause settings"));
    EXPECT_TRUE(Shown(*h, kSettingsPanel));
    EXPECT_FALSE(Shown(*h, vocab::name::Pausemenu)) << "the pause panel waits under it";
    const double frozen = h->world.GameSeconds();
    ASSERT_TRUE(Tap(*h, "Settings shake"));
    h->StepSeconds(1);
    EXPECT_EQ(h->world.TimeScale(), 0);
    EXPECT_EQ(h->world.GameSeconds(), frozen);
    if (byEscape)
      Escape(*h);
    else
      ASSERT_TRUE(Tap(*h, kSettingsClose));
    h->Step();
    EXPECT_EQ(h->CountNamed(kSettingsPanel), 0);
    EXPECT_TRUE(Shown(*h, vocab::name::Pausemenu));
    EXPECT_FALSE(Shown(*h, "Pause")) << "the level is still paused";
    EXPECT_EQ(h->world.TimeScale(), 0);
    EXPECT_EQ(h->world.GameSeconds(), frozen);
  }
  ASSERT_TRUE(Tap(*h, "Resume"));
  EXPECT_EQ(h->world.TimeScale(), 1);
}

TEST_F(SettingsPanel, EachControlChangesItsChoiceAndStoresItAtOnce) {
  struct Case {
    std::vector<std::string> taps;  // the panel's buttons, in order
    prefs::Choice choice;
    int stored;
    const char* shows;  // the row's value
    const char* shownBy;
  };
  const std::string music = "Settings music", effects = "Settings effects",
                    gap = "Settings finger gap";
  const Case cases[] = {
      {{music + " down", music + " down", music + " down"}, prefs::kMusicVolume, 7, "7",
       "Settings music value"},
      {{music + " down", music + " up", music + " up"}, prefs::kMusicVolume, 10, "10",
       "Settings music value"},
      {std::vector<std::string>(11, effects + " down"), prefs::kEffectsVolume, 0, "0",
       "Settings effects value"},
      {{"Settings shake"}, prefs::kShake, 0, "OFF", "Settings shake"},
      {{"Settings flashes"}, prefs::kCalmFlashes, 1, "CALM", "Settings flashes"},
      {{gap + " up", gap + " up", gap + " up"}, prefs::kFingerGap, 2, "FARTHEST",
       "Settings finger gap value"},
      {{gap + " up", gap + " up", gap + " down"}, prefs::kFingerGap, 1, "FARTHER",
       "Settings finger gap value"},
      {{"Settings slower game"}, prefs::kSlowGame, 1, "ON", "Settings slower game"},
      {{"Settings continue", "Settings continue"}, prefs::kContinues, 0, "OFF",
       "Settings continue"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.taps.front() + " x" + std::to_string(c.taps.size()));
    const fs::path dir = dir_ / std::to_string(++n);
    fs::create_directory(dir);
    auto h = Launch(dir);
    ASSERT_TRUE(Tap(*h, kOpen));
    for (const std::string& b : c.taps) ASSERT_TRUE(Tap(*h, b)) << b;
    EXPECT_EQ(prefs::Get(h->settings, c.choice), c.stored);
    EXPECT_EQ(OnDisk(dir, c.choice.key), std::string(c.choice.key) + "=" + std::to_string(c.stored))
        << "saved with the frame of the tap";
    EXPECT_EQ(TextOf(*h, c.shownBy), c.shows);
    // Every other choice is as it was.
    for (const prefs::Choice& other : prefs::kChoices) {
      if (other.key == c.choice.key) continue;
      EXPECT_EQ(OnDisk(dir, other.key), "") << other.key;
    }
  }
}

TEST_F(SettingsPanel, VibrationIsOfferedOnlyWhereThePlatformCanVibrate) {
  {
    auto h = Launch(dir_);
    ASSERT_TRUE(Tap(*h, kOpen));
    EXPECT_EQ(h->CountNamed("Settings vibration"), 0);
    EXPECT_EQ(h->CountNamed("Settings vibration row"), 0);
  }
  Motor motor;
  auto h = Launch(dir_, {.motor = &motor});
  ASSERT_TRUE(Tap(*h, kOpen));
  EXPECT_EQ(TextOf(*h, "Settings vibration"), "OFF");
  ASSERT_TRUE(Tap(*h, "Settings vibration"));
  EXPECT_EQ(TextOf(*h, "Settings vibration"), "ON");
  EXPECT_EQ(OnDisk(dir_, prefs::kVibrate.key), "Vibrate=1");
}

// Both with and without VIBRATION, on tall and short phones and in a landscape window: every
// row inside the panel, the panel on the screen under the menu's banner, and no row over another.
TEST_F(SettingsPanel, ItsRowsFitThePanelAndThePanelTheScreen) {
  Motor motor;
  for (Haptics* phone : {static_cast<Haptics*>(nullptr), static_cast<Haptics*>(&motor)})
    for (const Vec2 screen : {Vec2{1080, 2400}, Vec2{1080, 1920}, Vec2{1920, 1080}}) {
      SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y << (phone ? " vibrating" : ""));
      auto h = Launch(dir_, {.motor = phone, .screen = screen, .ads = ads::Fill::Fill});
      h->StepSeconds(1.5);  // the banner's answer
      ASSERT_TRUE(Tap(*h, kOpen));
      auto box = [&](std::string_view name) {
        const Ref<Image> image = h->world.FindComponent<Image>(name);
        return image ? Place(image->rect, screen) : ScreenBox{};
      };
      const ScreenBox banner = box(ads::kBannerObject);
      ASSERT_GT(banner.h, 0) << "the banner is up";
      const ScreenBox frame = box(std::string(kSettingsPanel) + " frame");
      EXPECT_GE(frame.y, banner.y + banner.h);
      EXPECT_LE(frame.y + frame.h, screen.y);
      std::vector<std::string> parts = {"Settings title", kSettingsClose};
      for (const char* row : {"music", "effects", "sound", "shake", "flashes", "finger gap",
                              "vibration", "slower game", "continue"})
        if (Shown(*h, std::string("Settings ") + row + " row"))
          parts.push_back(std::string("Settings ") + row + " row");
      EXPECT_EQ(parts.size(), phone ? 11u : 10u);
      for (std::size_t i = 0; i < parts.size(); ++i) {
        const ScreenBox a = box(parts[i]);
        EXPECT_GT(a.h, 0) << parts[i];
        EXPECT_TRUE(a.x >= frame.x && a.y >= frame.y && a.x + a.w <= frame.x + frame.w &&
                    a.y + a.h <= frame.y + frame.h)
            << parts[i] << " leaves the panel";
        for (std::size_t j = i + 1; j < parts.size(); ++j) {
          const ScreenBox b = box(parts[j]);
          EXPECT_TRUE(a.y + a.h <= b.y || b.y + b.h <= a.y)
              << parts[i] << " and " << parts[j] << " overlap";
        }
      }
    }
}

// The sound switch is one switch for the run: the menu's speaker and the panel's row turn it
// alike and each shows what the other did, but nothing of it is stored. The next launch starts
// with sound on, and a "Sound" line an older version left is neither read nor changed.
TEST_F(SettingsPanel, TheSoundSwitchIsOneSwitchForTheRunAndIsNeverStored) {
  for (const char* left : {"", "Sound=1\n"}) {
    SCOPED_TRACE(*left ? "an older version left Sound=1" : "a new folder");
    fs::remove(dir_ / "settings.ini");
    if (*left) WriteText(dir_ / "settings.ini", left);
    {
      auto h = Launch(dir_);
      Manage& m = *FindManage(h->world);
      EXPECT_EQ(m.Sound, 0);
      EXPECT_TRUE(h->world.FindComponent<AudioSource>(vocab::name::Menuaudio)->IsPlaying());
      ASSERT_TRUE(Tap(*h, vocab::name::SoundButton));
      EXPECT_EQ(m.Sound, 1);
      EXPECT_FALSE(h->world.FindComponent<AudioSource>(vocab::name::Menuaudio)->IsPlaying());
      EXPECT_EQ(h->world.FindComponent<Image>("Sound icon")->sprite, "ui-sound-off");
      ASSERT_TRUE(Tap(*h, kOpen));
      EXPECT_EQ(TextOf(*h, "Settings sound"), "OFF");
      EXPECT_EQ(h->world.FindComponent<Image>("Settings sound icon")->sprite, "ui-sound-off");
      ASSERT_TRUE(Tap(*h, "Settings sound"));
      ASSERT_TRUE(Tap(*h, "Settings sound"));
      EXPECT_EQ(m.Sound, 1) << "twice round";
      ASSERT_TRUE(Tap(*h, "Settings shake"));  // a stored choice saves, the switch stays out
      ASSERT_TRUE(Tap(*h, kSettingsClose));
      EXPECT_EQ(h->world.FindComponent<Image>("Sound icon")->sprite, "ui-sound-off");
    }
    EXPECT_EQ(OnDisk(dir_, "Sound"), *left ? "Sound=1" : "");
    auto h = Launch(dir_);
    EXPECT_EQ(FindManage(h->world)->Sound, 0) << "every launch starts with sound on";
    EXPECT_TRUE(h->world.FindComponent<AudioSource>(vocab::name::Menuaudio)->IsPlaying());
  }
}

}  // namespace
}  // namespace sw::test

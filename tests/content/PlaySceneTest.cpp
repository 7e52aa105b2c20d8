// The Play scene as the game builds it, entered from the menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "ads/AdControl.h"
#include "ads/AdNetwork.h"
#include "audio/Song.h"
#include "audio/Themes.h"
#include "content/Scenes.h"
#include "content/SectorLook.h"
#include "flow/Manage.h"
#include "flow/Rules.h"
#include "flow/Sectors.h"
#include "flow/Vocabulary.h"
#include "platform/AssetDir.h"
#include "platform/AudioCommand.h"
#include "platform/GameObject.h"
#include "platform/Sprite.h"
#include "support/Harness.h"
#include "support/RealGame.h"

namespace sw::test {
namespace {

TEST(PlayScene, TheLaunchHidesTheMenusBanner) {
  Harness h;
  ads::NetworkOf(h.world).Configure(ads::Fill::Fill, 1);
  RegisterScenes(h.world);
  h.world.OpenScene(vocab::scene::Start);
  h.StepSeconds(3.6);  // the splash, then the menu, whose controller loads the banner
  ASSERT_TRUE(AdControl::control);
  ASSERT_TRUE(AdControl::control->bannerView);
  ASSERT_TRUE(AdControl::control->bannerView->IsVisible());

  h.world.LoadScene(vocab::scene::Play);
  h.Step(2);  // built, then started
  EXPECT_FALSE(AdControl::control->bannerView->IsVisible());
  h.StepSeconds(2);
  EXPECT_FALSE(AdControl::control->bannerView->IsVisible()) << "and it stays hidden in play";
}

// The level flown decides the backdrop and the enemies' palette: its sector's look.
TEST(PlayScene, TheLevelsSectorSetsItsBackdropAndItsEnemiesColours) {
  for (int level : {1, 11, 21}) {
    SCOPED_TRACE(level);
    Harness h;
    RegisterScenes(h.world);
    h.world.OpenScene(vocab::scene::Start);
    h.StepSeconds(3.6);
    const Ref<Manage> manage = FindManage(h.world);
    ASSERT_TRUE(manage);
    manage->Level = level;
    h.world.LoadScene(vocab::scene::Play);
    h.Step(2);
    const ObjectRef backdrop = h.world.Find("Backdrop");
    ASSERT_TRUE(backdrop);
    ASSERT_TRUE(backdrop->Get<Backdrop>() && backdrop->Get<Palette>());
    std::vector<std::string> layers, expected;
    for (const auto& layer : backdrop->Get<Backdrop>()->layers) layers.push_back(layer.sprite);
    for (const auto& layer : content::SectorBackdrop(level, 1)) expected.push_back(layer.sprite);
    EXPECT_EQ(layers, expected);
    EXPECT_EQ(backdrop->Get<Palette>()->variant, content::EnemyVariant(rules::SectorOf(level)));
  }
}

// The launch starts the level's theme where its place in the act says: ten levels of an act at
// ten different bars of their song, the act's first from the top as it always was.
TEST(PlayScene, EachLevelOfAnActStartsItsThemeAtABarOfItsOwn) {
  const std::optional<std::filesystem::path> assets = FindAssetDir();
  ASSERT_TRUE(assets);
  std::map<std::string, audio::Song, std::less<>> songs;
  for (const audio::Theme& theme : audio::kLevelThemes) {
    std::string error;
    const std::string file = audio::SongFileName(theme.name);
    std::optional<audio::Song> song = audio::LoadSong(*assets / file, file, error);
    ASSERT_TRUE(song) << error;
    songs[audio::ThemeClip(theme.name)] = std::move(*song);
  }
  Harness h;
  OpenPastSplash(h);
  std::map<std::string, std::set<std::int32_t>> startsByTheme;
  for (int level = 1; level <= rules::kLevels; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    FindManage(h.world)->Level = level;
    h.world.LoadScene(vocab::scene::Play);
    std::optional<AudioCommand> started;
    for (int frame = 0; frame < 5 && !started; ++frame) {
      h.Step();
      for (const AudioCommand& c : h.world.AudioCommands())
        if (c.kind == AudioCommand::Kind::Play && songs.count(c.clip)) started = c;
    }
    ASSERT_TRUE(started) << "the level's theme was not started";
    const audio::Song& song = songs.at(started->clip);
    const std::int32_t step = audio::SectionStep(song, started->section);
    EXPECT_EQ(step % (4 * song.stepsPerBeat), 0) << "on a bar line";
    EXPECT_TRUE(startsByTheme[started->clip].insert(step).second)
        << "step " << step << " opens an earlier level of the act too";
    if (level == 1) {
      EXPECT_EQ(step, 0);
    }
  }
  EXPECT_EQ(startsByTheme.size(), 3u);
  for (const auto& [theme, starts] : startsByTheme) EXPECT_EQ(starts.size(), 10u) << theme;
}

}  // namespace
}  // namespace sw::test

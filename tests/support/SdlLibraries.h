#pragma once

// SDL's dummy video driver, the image and font libraries, the assets and a font, for one test;
// the test is skipped where the assets or a font cannot be found.

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "platform/AssetDir.h"
#include "platform/sdl/Assets.h"

namespace sw::test {

class SdlLibraries : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    IMG_Init(IMG_INIT_PNG);
    TTF_Init();
    assets = FindAssetDir();
    font = sdl::FindFont();
    if (!assets || !font) GTEST_SKIP() << "no assets folder or font";
  }
  void TearDown() override {
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
  }
  std::optional<std::filesystem::path> assets, font;
};

}  // namespace sw::test

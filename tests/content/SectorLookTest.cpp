/*
 * Checks which sector a level belongs to and how that sector looks, working on the text of the SVG
 * drawings without rendering them. SectorBackdrop gives layers whose sprite names carry both a
 * file and a variant: SpriteFile yields the file to read with Svg, and VariantOf the recolouring
 * to apply with Recolour. Hues then pulls the colours out of the result, so the backdrop test
 * judges them as the player sees them. The enemy test compares whole recoloured texts instead.
 */
#include "content/SectorLook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "flow/Sectors.h"
#include "platform/AssetDir.h"
#include "platform/Recolour.h"

namespace sw::test {
namespace {

// A file that cannot be opened gives an empty string and no error, so callers check for that
// before trusting a result.
std::string Svg(const std::filesystem::path& assets, std::string_view file) {
  std::ifstream in(assets / (std::string(file) + ".svg"), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The hue (degrees) and saturation of every #rrggbb in an SVG's text.
std::vector<std::pair<float, float>> Hues(const std::string& svg) {
  std::vector<std::pair<float, float>> hues;
  for (std::size_t at = svg.find('#'); at != std::string::npos; at = svg.find('#', at + 1)) {
    // Only a '#' with a double quote exactly seven characters on is read as a colour. When at + 7
    // equals the size, the index reads the string's terminating null, which is no quote.
    if (at + 7 > svg.size() || svg[at + 7] != '"') continue;
    float c[3];
    for (int i = 0; i < 3; ++i)
      c[i] = static_cast<float>(std::stoi(svg.substr(at + 1 + 2 * i, 2), nullptr, 16)) / 255;
    // For #9a5cff the channels are 154, 92 and 255, so blue is highest and d is 163/255. The hue
    // is 60 * (62/163 + 4), about 263 degrees, and the saturation d / hi about 0.64. Where red is
    // highest, adding 6 and taking the remainder turns a negative offset into a hue just below
    // 360.
    const float hi = std::max({c[0], c[1], c[2]}), d = hi - std::min({c[0], c[1], c[2]});
    // Greys have d = 0 and keep hue 0, which is also pure red, so a caller must look at the
    // saturation before the hue.
    float h = 0;
    if (d > 0)
      h = hi == c[0]   ? 60 * std::fmod((c[1] - c[2]) / d + 6, 6.0f)
          : hi == c[1] ? 60 * ((c[2] - c[0]) / d + 2)
                       : 60 * ((c[0] - c[1]) / d + 4);
    // Black has hi = 0 and would otherwise divide by zero.
    hues.emplace_back(h, hi > 0 ? d / hi : 0);
  }
  return hues;
}

TEST(Sectors, TenLevelsASector) {
  // Levels outside the range fall to the nearest sector: 0 to the first and 31 to the last.
  const std::pair<int, int> cases[] = {{1, 1},  {10, 1}, {11, 2}, {20, 2},
                                       {21, 3}, {30, 3}, {0, 1},  {31, 3}};
  for (const auto& [level, sector] : cases) EXPECT_EQ(rules::SectorOf(level), sector) << level;
}

// No two levels share a backdrop; a sector's levels are drawn from its own files; level 1 and
// the menus keep the backdrop the game always had.
TEST(Sectors, EveryLevelHasABackdropOfItsOwnFromItsSectorsFiles) {
  const auto names = [](int level) {
    std::string all;
    for (const Backdrop::Layer& layer : content::SectorBackdrop(level, 1)) all += layer.sprite + ";";
    return all;
  };
  std::set<std::string> backdrops;
  // One set per sector, holding the files of the first two layers; sectors count from 1, hence the
  // - 1 when indexing.
  std::set<std::string> files[rules::kSectors];
  for (int level = 1; level <= rules::kLevels; ++level) {
    backdrops.insert(names(level));
    const auto layers = content::SectorBackdrop(level, 1);
    ASSERT_EQ(layers.size(), 3u);
    files[rules::SectorOf(level) - 1].insert(std::string(SpriteFile(layers[0].sprite)) + " " +
                                             std::string(SpriteFile(layers[1].sprite)));
  }
  // A set drops duplicates, so its size reaches the number of levels only if no two name lists are
  // equal.
  EXPECT_EQ(backdrops.size(), static_cast<std::size_t>(rules::kLevels));
  // A single entry means the sector's levels share the same two files, and what sets them apart
  // lies elsewhere in the layers' names.
  for (const auto& f : files) EXPECT_EQ(f.size(), 1u);
  EXPECT_NE(*files[0].begin(), *files[1].begin());
  EXPECT_NE(*files[1].begin(), *files[2].begin());
  EXPECT_EQ(names(1), "space;stars-far;stars-near;");
  EXPECT_EQ(names(0), names(1));
  // With 0 as the second argument the layers stand still.
  for (const Backdrop::Layer& layer : content::SectorBackdrop(0, 0)) EXPECT_EQ(layer.scrollSpeed, 0);
}

// Nothing behind the play field may take the enemy shots' colours: reds, oranges, magentas.
TEST(Sectors, NoBackdropTakesTheEnemyShotsColours) {
  const std::optional<std::filesystem::path> assets = FindAssetDir();
  ASSERT_TRUE(assets);
  for (int level = 1; level <= rules::kLevels; ++level)
    for (const Backdrop::Layer& layer : content::SectorBackdrop(level, 1)) {
      const std::string svg = Svg(*assets, SpriteFile(layer.sprite));
      ASSERT_FALSE(svg.empty()) << layer.sprite;
      const std::optional<Recolouring> how = VariantOf(layer.sprite);
      ASSERT_TRUE(how) << layer.sprite;
      for (const auto& [hue, saturation] : Hues(Recolour(svg, *how))) {
        // Must come before the hue check, since a grey's hue of 0 would be taken for red.
        if (saturation < 0.15f) continue;  // white and grey
        EXPECT_TRUE(hue > 60 && hue < 290) << layer.sprite << " has hue " << hue;
      }
    }
}

// Each sector paints its enemies its own colours; the colour map leaves bonus items and every
// shot, laser and rocket as they are drawn.
TEST(Sectors, EachSectorPaintsItsEnemiesAndOnlyThem) {
  const std::optional<std::filesystem::path> assets = FindAssetDir();
  ASSERT_TRUE(assets);
  EXPECT_EQ(content::EnemyVariant(1), "");
  const std::string scout = Svg(*assets, "enemy-scout");
  // Starts with the scout as drawn, which is sector 1's look because its variant is empty. The
  // final count then proves the later sectors differ from it as well as from each other.
  std::set<std::string> painted{scout};
  for (int sector = 2; sector <= rules::kSectors; ++sector) {
    SCOPED_TRACE(sector);
    // VariantOf reads the part of a sprite name after the '@', so any name will do in front of it.
    const std::optional<Recolouring> how = VariantOf("x@" + content::EnemyVariant(sector));
    ASSERT_TRUE(how);
    const std::string mine = Recolour(scout, *how);
    EXPECT_EQ(mine.find("#9a5cff"), std::string::npos);  // its violet is gone
    // This also fails on an empty drawing, which the check for the missing violet alone would let
    // pass.
    EXPECT_NE(mine.find("#596279"), std::string::npos);  // its steel is not
    painted.insert(mine);
    for (const char* kept : {"bonus-life", "bonus-gun", "bonus-star", "bonus-rocket", "shot-enemy",
                             "shot-enemy-heavy", "shot-guided", "shot-player",
                             "shot-player-guided", "laser", "laser-boss", "rocket-enemy",
                             "rocket-player", "star-shell"}) {
      const std::string svg = Svg(*assets, kept);
      ASSERT_FALSE(svg.empty()) << kept;
      EXPECT_EQ(Recolour(svg, *how), svg) << kept;
    }
  }
  EXPECT_EQ(painted.size(), static_cast<std::size_t>(rules::kSectors));
  const auto& prefixes = content::PaintedSprites();
  for (const char* sprite : {"enemy-scout", "boss-warden", "boss-tyrant-gun"})
    EXPECT_TRUE(std::any_of(prefixes.begin(), prefixes.end(),
                            [&](const std::string& p) { return std::string(sprite).starts_with(p); }))
        << sprite;
  // The list is matched against the start of a name, so "shot-enemy" and "rocket-enemy" stay
  // unpainted although "enemy" occurs in them.
  for (const char* sprite : {"bonus-life", "shot-enemy", "ship1", "explosion", "rocket-enemy"})
    EXPECT_FALSE(std::any_of(prefixes.begin(), prefixes.end(),
                             [&](const std::string& p) { return std::string(sprite).starts_with(p); }))
        << sprite;
}

}  // namespace
}  // namespace sw::test

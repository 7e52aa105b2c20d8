#include "content/SectorLook.h"

#include <array>

#include "flow/Sectors.h"

namespace sw::content {
namespace {

struct SectorFiles {
  const char* space;
  const char* farStars;
  float farSpeed, nearSpeed;  // the third sector's stars rush past
};
constexpr std::array<SectorFiles, rules::kSectors> kFiles = {{
    {"space", "stars-far", kStarDrift[1], kStarDrift[2]},
    {"space-2", "stars-far-2", 0.7f, 1.8f},
    {"space-3", "stars-far-3", 0.9f, 2.3f},
}};

// A level's place in its sector picks its nebula's hue turn (degrees) and whether its nebula
// and its far stars are mirrored: ten pairs, no two alike. The first is the files as drawn.
struct Variation {
  int turn;
  bool mirrorNebula, mirrorStars;
};
constexpr std::array<Variation, rules::kLevelsPerSector> kVariations = {{
    {0, false, false},
    {7, true, false},
    {-7, false, true},
    {12, false, true},
    {-12, true, false},
    {4, true, false},
    {-4, false, true},
    {10, true, true},
    {-10, false, false},
    {0, true, true},
}};

std::string Variant(const char* file, int turn, bool mirror) {
  std::string name = file;
  if (turn != 0) name += "@h0-360+" + std::to_string((turn + 360) % 360);
  if (mirror) name += turn != 0 ? ",m" : "@m";
  return name;
}

}  // namespace

std::vector<Backdrop::Layer> SectorBackdrop(int level, float drift) {
  const int sector = rules::SectorOf(level);
  const SectorFiles& files = kFiles[static_cast<std::size_t>(sector - 1)];
  const int place = level < 1 ? 0 : (level - 1) % rules::kLevelsPerSector;
  const Variation& v = kVariations[static_cast<std::size_t>(place)];
  return {{Variant(files.space, v.turn, v.mirrorNebula), 0, 1},
          {Variant(files.farStars, v.turn, v.mirrorStars), files.farSpeed * drift, 0.8f},
          {"stars-near", files.nearSpeed * drift, 1}};
}

std::string EnemyVariant(int sector) {
  // The violets turn: to an acid olive-lime in the second sector, to a cold jade in the third.
  // Steel, white rims and the bosses' warm cores are outside the band and stay.
  switch (sector) {
    case 2: return "h240-300+175*0.9^0.8";
    case 3: return "h240-300+253*0.75^0.85";
    default: return "";
  }
}

const std::vector<std::string>& PaintedSprites() {
  static const std::vector<std::string> prefixes = {"enemy-", "boss-"};
  return prefixes;
}

}  // namespace sw::content

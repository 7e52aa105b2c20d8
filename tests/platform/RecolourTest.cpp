/*
 * Covers how a sprite name splits at '@' into a file and a variant, and what the variant does to
 * SVG text. VariantOf parses the part after '@' into colour bands and a mirror flag, or gives
 * nothing when it is malformed, and Recolour applies the result. The later tests dereference
 * VariantOf directly, so their variants must parse.
 */
#include "platform/Recolour.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace sw::test {
namespace {

TEST(Recolour, ASpriteNameReadsAsItsFileAndItsVariant) {
  struct Case {
    const char* name;
    bool readable;
    std::size_t bands;
    bool mirror;
  };
  const Case cases[] = {
      {"enemy-scout", true, 0, false},
      {"enemy-scout@m", true, 0, true},
      {"enemy-scout@h240-300+175*0.9^0.8", true, 1, false},
      {"space@h0-360+353,m", true, 1, true},
      {"space@h0-100+10,h200-300+20", true, 2, false},
      {"space@", false, 0, false},
      {"space@q", false, 0, false},
      {"space@h300-240+10", false, 0, false},  // a band backwards
      {"space@h0-360", false, 0, false},       // no turn
      {"space@h0-360+10,", false, 0, false},
      {"space@h0-360+10*", false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The file part does not depend on the variant being readable: "space@q" still gives "space".
    EXPECT_EQ(SpriteFile(c.name), std::string(c.name).substr(0, std::string(c.name).find('@')));
    const std::optional<Recolouring> how = VariantOf(c.name);
    ASSERT_EQ(how.has_value(), c.readable);
    if (!how) continue;
    EXPECT_EQ(how->bands.size(), c.bands);
    EXPECT_EQ(how->mirror, c.mirror);
  }
  const Recolouring band = *VariantOf("x@h240-300+175*0.9^0.8");
  EXPECT_EQ(band.bands[0].from, 240);
  EXPECT_EQ(band.bands[0].to, 300);
  EXPECT_EQ(band.bands[0].turn, 175);
  EXPECT_FLOAT_EQ(band.bands[0].saturation, 0.9f);
  EXPECT_FLOAT_EQ(band.bands[0].value, 0.8f);
}

// Colours in the band turn; greys, whites, colours outside the band and gradient references stay.
TEST(Recolour, OnlyTheColoursInTheBandChange) {
  // #7f7f80 has hue 240, inside the band, and stays because it is all but grey; #596279 has a hue
  // near 223, outside it.
  const std::string svg =
      "<svg viewBox=\"0 0 100 100\"><stop stop-color=\"#9a5cff\"/><path fill=\"#ff2a10\" "
      "stroke=\"#ffffff\"/><path fill=\"#596279\"/><path fill=\"url(#a5f)\"/>"
      "<path fill=\"#a5f\"/><path fill=\"#7f7f80\"/></svg>";
  const std::string turned = Recolour(svg, *VariantOf("x@h240-300+180"));
  EXPECT_EQ(turned.find("#9a5cff"), std::string::npos) << turned;
  // The closing quote keeps the search from matching url(#a5f), which has to stay.
  EXPECT_EQ(turned.find("#a5f\""), std::string::npos) << turned;
  for (const char* kept : {"#ff2a10", "#ffffff", "#596279", "url(#a5f)", "#7f7f80"})
    EXPECT_NE(turned.find(kept), std::string::npos) << kept << " in " << turned;
  // Half a turn twice is the colour it was, to the byte: the hue turns, saturation and value stay.
  EXPECT_EQ(Recolour(Recolour("#9a5cff", *VariantOf("x@h240-300+180")),
                     *VariantOf("x@h0-120+180")),
            "#9a5cff");
  // Without saturation all channels equal the value: ff is 255, half is 127.5, rounded to 128, hex
  // 80.
  EXPECT_EQ(Recolour("#9a5cff", *VariantOf("x@h240-300+0*0^0.5")), "#808080");
  EXPECT_EQ(Recolour(svg, *VariantOf("x@h100-120+180")), svg);  // a band that holds none
}

TEST(Recolour, AMirroredPictureIsFlippedAcrossItsViewBox) {
  const std::string svg = "<svg viewBox=\"10 0 900 1600\"><rect width=\"5\"/></svg>";
  // The shift is twice the left edge plus the width, 2 * 10 + 900 = 920, so x = 10 lands on 910
  // and 910 on 10.
  EXPECT_EQ(Recolour(svg, *VariantOf("x@m")),
            "<svg viewBox=\"10 0 900 1600\"><g transform=\"matrix(-1 0 0 1 920 0)\">"
            "<rect width=\"5\"/></g></svg>");
  EXPECT_EQ(Recolour(svg, *VariantOf("x@h0-360+10")), svg);  // nothing coloured to turn
}

}  // namespace
}  // namespace sw::test

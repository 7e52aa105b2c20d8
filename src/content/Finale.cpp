/*
 * Builds the finale's object tree: the ship's flight, the summary panel and the rolling credits,
 * all under one root. Each helper creates its pictures and words and leaves references to them in
 * the Finale component, which animates them afterwards. Nearly everything is created fully
 * transparent; the ship and its flame are the exceptions, being visible from the start. The
 * building happens when the template runs, not when FinalePanel is called.
 */
#include "content/Finale.h"

#include <string>

#include "content/PlayScene.h"
#include "content/SectorLook.h"
#include "content/Ships.h"
#include "content/Widgets.h"
#include "menus/Finale.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"
#include "platform/World.h"

namespace sw::content {
namespace {

// The alpha of 0 in these three colours is deliberate: words start invisible and are faded in.
constexpr Color kCaption{0.62f, 0.74f, 0.9f, 0};  // the small words, as in the records
constexpr Color kWhite{1, 1, 1, 0};
constexpr Color kGold{1.0f, 0.84f, 0.42f, 0};
// Laid out inside the 1080 by 1920 reference screen, which every shape of screen holds whole.
constexpr float kPanelHeight = 1100;
// Four rows at -210, -10, 190 and 390. The last tile is centred at 404 and 170 high, so it ends at
// 489, inside the panel's lower edge at 550.
constexpr float kRowTop = -210, kRowStep = 200;

// Places a box relative to the middle of the screen. Here y grows downwards: the title is at -450
// and the words under the ship at 700.
UiRect Centred(float x, float y, float w, float h) {
  return {.anchor = {0.5f, 0.5f}, .offset = {x, y}, .size = {w, h}};
}

ObjectRef Part(World& w, const std::string& name, ObjectRef parent) {
  ObjectRef o = w.Create(name);
  o->transform.SetParent(parent, false);
  return o;
}

// The colour is set after the label is made, so it replaces whatever colour Label gave it.
Ref<Text> Words(World& w, const std::string& name, const std::string& words, UiRect rect,
                float size, Color color, ObjectRef parent) {
  Ref<Text> t = Label(w, name, words, rect, size, parent);
  t->color = color;  // faded in by the finale
  return t;
}

// A slice of 0 is for plain pictures; the panels and tiles pass their corner size. The picture
// starts transparent, so a caller that wants it seen at once must raise the alpha itself.
Ref<Image> Picture(World& w, const std::string& name, const Sprite& sprite, UiRect rect,
                   float slice, ObjectRef parent) {
  Image& i = Part(w, name, parent)->Add<Image>(sprite, rect);
  i.slice = slice;
  i.color.a = 0;
  return MakeRef(i);
}

void AddFlight(World& w, Finale& f, ObjectRef root) {
  // Behind the ship, as the engine flame is in flight; sized as a ship of 1.5 units draws it.
  f.flame = Picture(w, "Finale flame", "flame", Centred(0, 545, 72, 96), 0, root);
  // At 1.5 units for 240 pixels, one unit is 160 pixels. The ship's lower edge is at 540 and the
  // flame's top at 497, so the two overlap with no gap.
  f.ship = Picture(w, "Finale ship", "ship1", Centred(0, 420, 240, 240), 0, root);
  // Undoes the transparent start that Picture gives, as the flight is the opening scene.
  f.flame->color.a = 1;
  f.ship->color.a = 1;
  // Under the ship's start, so that it flies away from the words.
  f.leaving = Words(w, "Finale leaving", "LEAVING THE LAST SECTOR", Centred(0, 700, 1000, 80),
                    54, kWhite, root);
}

// Fills the lists of images and texts. Row 0 is the title and subtitle, rows 1 to 4 the figures,
// so that the finale can treat the texts row by row.
void AddSummary(World& w, Finale& f, ObjectRef root) {
  f.summaryImages.push_back(
      Picture(w, "Finale summary frame", "ui-panel", Centred(0, 0, 920, kPanelHeight),
              kPanelCorner, root));
  f.summaryImages.push_back(Picture(w, "Finale summary band", "ui-header",
                                    Centred(0, -450, 820, 140), kButtonCorner, root));
  // Adds to summaryTexts and summaryRow together: the two lists run in parallel, and a text pushed
  // to one alone would shift the row of each text after it.
  auto text = [&](const std::string& name, const std::string& words, UiRect rect, float size,
                  Color color, int row) {
    Ref<Text> t = Words(w, name, words, rect, size, color, root);
    f.summaryTexts.push_back(t);
    f.summaryRow.push_back(row);
    return t;
  };
  text("Finale title", "VOYAGE COMPLETE", Centred(0, -450, 800, 130), 68, kWhite, 0);
  text("Finale subtitle", "ALL THIRTY SECTORS CLEARED", Centred(0, -345, 800, 50), 34, kCaption,
       0);
  // The value member is a reference to a field of the finale, so assigning to it in the loop below
  // stores the label there.
  const struct {
    const char* name;
    const char* caption;
    Ref<Text>& value;
  } rows[] = {{"Finale score", "BEST SCORES, ALL LEVELS", f.score},
              {"Finale stars", "STARS", f.stars},
              {"Finale time", "HOURS PLAYED", f.time},
              {"Finale ships", "SHIPS OWNED", f.ships}};
  for (int i = 0; i < static_cast<int>(std::size(rows)); ++i) {
    const float y = kRowTop + kRowStep * static_cast<float>(i);
    const std::string name = rows[i].name;
    f.summaryImages.push_back(Picture(w, name + " tile", "ui-panel", Centred(0, y + 14, 760, 170),
                                      kButtonCorner, root));
    // The figure sits above its caption, and both share row i + 1, as row 0 belongs to the title.
    rows[i].value = text(name, "", Centred(0, y - 8, 700, 90), 70, kWhite, i + 1);
    text(name + " caption", rows[i].caption, Centred(0, y + 52, 700, 44), 30, kCaption, i + 1);
  }
}

// A caption stands 60 above the line it introduces, and one block starts 230 after the last. The
// thanks come after a wider gap of 300.
void AddCredits(World& w, Finale& f, ObjectRef root) {
  const struct {
    float y;  // from the roll's top
    const char* words;
    float size;
    Color color;
  } lines[] = {{0, "STARWAKE", 130, kWhite},
               {120, "a voyage through thirty sectors", 46, kCaption},
               {330, "DESIGN AND CODE", 34, kCaption},
               {390, "the Starwake team", 58, kWhite},
               {560, "ART AND MUSIC", 34, kCaption},
               {620, "the Starwake team", 58, kWhite},
               {790, "MADE WITH", 34, kCaption},
               {850, "SDL2", 58, kWhite},
               {1020, "TEXT SET IN", 34, kCaption},
               {1080, "DejaVu Sans", 58, kWhite},
               {1320, "THANK YOU FOR PLAYING", 60, kGold}};
  // Each label is stored with its own y, which keeps its place within the roll once the label
  // moves. Boxes are 1.4 times the letter size high: 182 for the 130 of the first line.
  for (std::size_t i = 0; i < std::size(lines); ++i)
    f.credits.push_back(
        {Words(w, "Finale credits " + std::to_string(i + 1), lines[i].words,
               Centred(0, lines[i].y, 1000, lines[i].size * 1.4f), lines[i].size, lines[i].color,
               root),
         lines[i].y});
}

}  // namespace

// The handle to the cover is captured by value and passed on to the component when the template
// runs.
Template FinalePanel(ObjectRef cover) {
  return Template([cover](World& w) {
    ObjectRef root = w.Create(kFinale);
    Finale& f = root->Add<Finale>();
    f.cover = cover;
    f.shipSprites = ShipSprites();
    // Copied, so that the doubling below leaves the levels' own speeds alone.
    f.drift.assign(std::begin(kStarDrift), std::end(kStarDrift));
    for (float& speed : f.drift) speed *= 2;  // faster than a level's: the ship is on its way
    AddFlight(w, f, root);
    AddSummary(w, f, root);
    AddCredits(w, f, root);
    // Anchored to the bottom edge, unlike the rest, so it stays 70 above it on a screen of any
    // height.
    f.hint = Words(w, "Finale hint", "TAP TO CLOSE",
                   {.anchor = {0.5f, 1}, .offset = {0, -70}, .size = {900, 50}}, 30, kCaption,
                   root);
    // The whole screen: a tap anywhere closes it, and nothing under it is pressed.
    const UiRect screen{.anchor = {0.5f, 0.5f}, .offset = {0, 0}, .size = {8000, 8000}};
    // Bound through a reference handle to the component, not a bare pointer.
    Part(w, kFinaleSkip, root)->Add<Button>(screen, Bind(MakeRef(f), &Finale::Skip));
    return root;
  });
}

}  // namespace sw::content

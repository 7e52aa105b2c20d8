/*
 * Adds the settings panel's progress row: a name and a storage status line on the left, and the
 * EXPORT and IMPORT buttons on the right. The ProgressRows component on the tile handles both
 * buttons and holds a reference to the status text.
 */
#include "content/WebRows.h"

#include "content/Widgets.h"
#include "menus/ProgressRows.h"
#include "platform/Component.h"
#include "platform/GameObject.h"

namespace sw::content {
namespace {

constexpr float kNameFont = 42;
constexpr float kLineFont = 28;
constexpr float kRowButtonFont = 34;
// Across the row, from its middle, as the other rows: the name on the left, the buttons ending
// where the other rows' switches end.
constexpr float kNameLeft = -425, kNameWidth = 470;
// The buttons cover 58 to 234 and 252 to 428, and the name's box ends at 45, so nothing overlaps.
constexpr float kExportX = 146, kImportX = 340, kButtonWidth = 176, kButtonHeight = 108;

UiRect At(float x, float y, float w, float h) {
  return {.anchor = {0.5f, 0.5f}, .offset = {x, y}, .size = {w, h}};
}

}  // namespace

// Only the y of `row` places the contents; their x positions are fixed, so the row has to be
// centred at x = 0.
void AddProgressRow(World& w, ObjectRef panel, UiRect row) {
  const float y = row.offset.y;
  ObjectRef tile = w.Create("Settings progress row");
  tile->transform.SetParent(panel, false);
  tile->Add<Image>("ui-panel", row).slice = kButtonCorner;
  ProgressRows& rows = tile->Add<ProgressRows>();
  Text& name = tile->Add<Text>("PROGRESS", At(kNameLeft + kNameWidth / 2, y - 22, kNameWidth, 56),
                               kNameFont);
  name.align = 0;
  ObjectRef line = w.Create("Storage line");
  line->transform.SetParent(tile, false);
  // Starts with the line for an unknown storage state, until the component has something better to
  // show through `rows.status`.
  Text& status = line->Add<Text>(ProgressRows::StorageLine(Host::Storage::Unknown),
                                 At(kNameLeft + kNameWidth / 2, y + 28, kNameWidth, 40), kLineFont);
  status.align = 0;
  status.color = ProgressRows::kQuiet;
  rows.status = MakeRef(status);
  const Ref<ProgressRows> to = MakeRef(rows);
  // Picture, label and touch area share one rectangle, so what is seen is what can be pressed.
  auto button = [&](const char* objectName, const char* label, float x,
                    void (ProgressRows::*op)()) {
    ObjectRef o = w.Create(objectName);
    o->transform.SetParent(tile, false);
    const UiRect rect = At(x, y, kButtonWidth, kButtonHeight);
    Image& face = o->Add<Image>("ui-button", rect);
    face.slice = kButtonCorner;
    face.pressedSprite = "ui-button-pressed";
    o->Add<Text>(label, rect, kRowButtonFont);
    o->Add<Button>(rect, Bind(to, op));
  };
  button("Export", "EXPORT", kExportX, &ProgressRows::Exportprogress);
  button("Import", "IMPORT", kImportX, &ProgressRows::Importprogress);
}

}  // namespace sw::content

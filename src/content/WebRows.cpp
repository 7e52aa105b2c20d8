#include "content/WebRows.h"

#include "content/Widgets.h"
#include "menus/Buttons.h"
#include "menus/ProgressRows.h"

namespace sw::content {
namespace {

UiRect Centred(float x, float y, float w, float h) {
  return {.anchor = {0.5f, 0.5f}, .offset = {x, y}, .size = {w, h}};
}

}  // namespace

float AddProgressRows(World& w, ObjectRef panel, float top) {
  ProgressRows& rows = panel->Add<ProgressRows>();
  const Ref<ProgressRows> to = MakeRef(rows);
  rows.storage = Label(w, "Storage line", ProgressRows::StorageLine(Host::Storage::Unknown),
                       Centred(0, top + 40, 800, 70), 40, panel);
  auto button = [&](const char* name, const char* label, float y, void (ProgressRows::*op)()) {
    ObjectRef o = w.Create(name);
    o->transform.SetParent(panel, false);
    const UiRect rect = Centred(0, y, 600, 150);
    Image& face = o->Add<Image>("ui-button", rect);
    face.slice = kButtonCorner;
    face.pressedSprite = "ui-button-pressed";
    o->Add<Text>(label, rect, kButtonFont);
    o->Add<Button>(rect, Bind(to, op));
  };
  button("Export", "EXPORT", top + 200, &ProgressRows::Exportprogress);
  button("Import", "IMPORT", top + 380, &ProgressRows::Importprogress);
  rows.message = Label(w, "Progress message", "", Centred(0, top + 520, 860, 70), 38, panel);
  return 560;
}

ObjectRef ProgressPanel(World& w, ObjectRef canvas) {
  ObjectRef panel = ModalPanel(w, kProgressPanel, Centred(0, 40, 1000, 1100), canvas);
  Header(w, "Progress title", "PROGRESS", Centred(0, -405, 900, 150), 68, panel);
  AddProgressRows(w, panel, -320);
  MakeButton(w, kProgressClose, Centred(0, 440, 420, 140), "BACK", panel, &Buttons::Exitsavesmenu);
  return panel;
}

}  // namespace sw::content

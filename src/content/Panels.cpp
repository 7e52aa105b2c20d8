#include "content/Panels.h"

#include "content/Widgets.h"
#include "menus/Buttons.h"
#include "menus/Menu.h"

namespace sw::content {
namespace {

constexpr UiRect kBackground{.anchor = {0.5f, 0.5f}, .offset = {0, 0}, .size = {860, 1100}};

UiRect Row(float y, float width = 600) {
  return {.anchor = {0.5f, 0.5f}, .offset = {0, y}, .size = {width, 150}};
}

// A button that leaves the panel's level, as the result and pause panels have.
Buttons& PanelButton(World& w, const char* name, float y, const char* label, ObjectRef panel,
                     void (Buttons::*operation)()) {
  Buttons& b = MakeButton(w, name, Row(y), label, panel, operation);
  b.Mymenu = panel;
  return b;
}

}  // namespace

Template PausePanel() {
  return Template([](World& w) {
    ObjectRef panel = ModalPanel(w, kPausePanel, kBackground);
    panel->Add<Menu>();
    Label(w, "Paused title", "PAUSED", Row(-330), 84, panel);
    PanelButton(w, "Resume", -60, "RESUME", panel, &Buttons::Resumegame);
    PanelButton(w, "Home", 140, "HOME", panel, &Buttons::Homebutton);
    return panel;
  });
}

Template WinPanel() {
  return Template([](World& w) {
    ObjectRef panel = ModalPanel(w, kWinPanel, kBackground);
    Menu& menu = panel->Add<Menu>();
    menu.Levelcomplete = Label(w, "Level line", "", Row(-420, 760), 70, panel);
    menu.Levelscore = Label(w, "Score line", "", Row(-270, 760), 56, panel);
    menu.Gemscore = Label(w, "Gem line", "", Row(-160, 760), 56, panel);
    menu.Nextlevelbutton =
        PanelButton(w, "Next level", 20, "NEXT LEVEL", panel, &Buttons::Nextlevelbutton).Self();
    menu.Againbutton = PanelButton(w, "Again", 200, "AGAIN", panel, &Buttons::Againbutton).Self();
    PanelButton(w, "Home", 380, "HOME", panel, &Buttons::Homebutton);
    return panel;
  });
}

Template LosePanel() {
  return Template([](World& w) {
    ObjectRef panel = ModalPanel(w, kLosePanel, kBackground);
    Menu& menu = panel->Add<Menu>();
    Label(w, "Lost title", "SHIP LOST", Row(-400, 760), 80, panel);
    menu.Levelscore = Label(w, "Score line", "", Row(-250, 760), 56, panel);
    PanelButton(w, "Again", 0, "AGAIN", panel, &Buttons::Againbutton);
    PanelButton(w, "Home", 200, "HOME", panel, &Buttons::Homebutton);
    return panel;
  });
}

}  // namespace sw::content

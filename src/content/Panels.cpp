#include "content/Panels.h"

#include <string>
#include <vector>

#include "content/Widgets.h"
#include "flow/Manage.h"
#include "menus/Buttons.h"
#include "menus/Menu.h"
#include "menus/Stack.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"
#include "progress/Keys.h"

namespace sw::content {
namespace {

constexpr float kWidth = 800;
// The pictures of three stars are 224 by 64.
constexpr float kStarsWidth = 420;
constexpr float kStarsHeight = 120;
constexpr Color kBestGold{1.0f, 0.84f, 0.42f, 1};
constexpr Color kAssistBlue{0.62f, 0.82f, 1.0f, 0.9f};  // a quiet note, not a reward
constexpr float kCloserGap = 25;                          // between the rows of a fuller panel
constexpr float kStarLineHeight = 40;
constexpr float kStarLinesWidth = 600;
constexpr float kStarLineFont = 34;

UiRect Row(float height, float width = 600) {
  return {.anchor = {0.5f, 0.5f}, .offset = {0, 0}, .size = {width, height}};
}

// A button that leaves the panel's level, as the result and pause panels have.
ObjectRef PanelButton(World& w, const char* name, const char* label, ObjectRef panel,
                      void (Buttons::*operation)(), bool main = false) {
  Buttons& b = MakeButton(w, name, Row(150), label, panel, operation);
  b.Mymenu = panel;
  if (main) MakeMain(b);
  return b.Self();
}

// The panel's rows, top to bottom, centred as built and closing up over any that go.
// `close` are rows that follow the one above them as lines of one block.
void StackUp(ObjectRef panel, std::vector<ObjectRef> rows, float gap = Stack{}.gap,
             std::vector<ObjectRef> close = {}) {
  Stack& s = panel->Add<Stack>();
  s.items = std::move(rows);
  s.gap = gap;
  s.close = std::move(close);
  s.top = -s.Height() / 2;
  World& w = panel->GetWorld();
  for (ObjectId child : panel->transform.Children())
    if (GameObject* c = w.Get(child); c && c->Name() == panel->Name() + " frame")
      s.background = c->Ref();
}

}  // namespace

Template PausePanel() {
  return Template([](World& w) {
    ObjectRef panel = ModalPanel(w, kPausePanel, Row(0, kWidth));
    panel->Add<Menu>();
    StackUp(panel, {Header(w, "Paused title", "PAUSED", Row(130, kWidth - 80), 76, panel).Object(),
                    PanelButton(w, "Resume", "RESUME", panel, &Buttons::Resumegame, true),
                    PanelButton(w, "Pause settings", "SETTINGS", panel, &Buttons::Pausesettings),
                    PanelButton(w, "Home", "HOME", panel, &Buttons::Homebutton)});
    return panel;
  });
}

Template WinPanel() {
  return Template([](World& w) {
    ObjectRef panel = ModalPanel(w, kWinPanel, Row(0, kWidth));
    Menu& menu = panel->Add<Menu>();
    menu.Levelcomplete = Header(w, "Level line", "", Row(130, kWidth - 80), 64, panel);
    menu.Levelscore = Label(w, "Score line", "", Row(80, 700), 54, panel);
    menu.Gemscore = Label(w, "Gem line", "", Row(80, 700), 54, panel);
    ObjectRef stars = w.Create("Stars line");
    stars->transform.SetParent(panel, false);
    menu.Starsearned = MakeRef(stars->Add<Image>("ui-stars-0", Row(kStarsHeight, kStarsWidth)));
    const Ref<Text> best = Label(w, "New best", "NEW BEST", Row(60, 400), 46, panel);
    best->color = kBestGold;
    menu.Newbest = best->Object().Ref();
    menu.Nextlevelbutton =
        PanelButton(w, "Next level", "NEXT LEVEL", panel, &Buttons::Nextlevelbutton, true);
    menu.Againbutton = PanelButton(w, "Again", "AGAIN", panel, &Buttons::Againbutton);
    std::vector<ObjectRef> rows = {menu.Levelcomplete->Object().Ref(), stars};
    // Under the stars, a line for each: what earns it, ticked when this win did; left-aligned
    // in one block, so the ticks stand in a column.
    std::vector<ObjectRef> starLines;
    for (int i = 1; i <= progress::kMaxStars; ++i) {
      const Ref<Text> line = Label(w, "Star line " + std::to_string(i), "",
                                   Row(kStarLineHeight, kStarLinesWidth), kStarLineFont, panel);
      line->align = 0;
      menu.Starlines.push_back(line);
      rows.push_back(line->Object().Ref());
      if (i > 1) starLines.push_back(line->Object().Ref());
    }
    // Under the star lines, which a continued level shows unearned: the assists it was played
    // with. The rows stand closer for the lines, so the panel still fits a landscape screen.
    if (const Ref<Manage> m = FindManage(w); m && m->Result.assists.Any()) {
      menu.Assistsused = Label(w, "Assists line", "", Row(46, 700), 38, panel);
      menu.Assistsused->color = kAssistBlue;
      rows.push_back(menu.Assistsused->Object().Ref());
    }
    for (ObjectRef row : {menu.Levelscore->Object().Ref(), menu.Newbest,
                          menu.Gemscore->Object().Ref(), menu.Nextlevelbutton, menu.Againbutton,
                          PanelButton(w, "Home", "HOME", panel, &Buttons::Homebutton)})
      rows.push_back(row);
    StackUp(panel, std::move(rows), kCloserGap, std::move(starLines));
    return panel;
  });
}

void ShowBoardsLine(World& w, ObjectRef& line, const std::string& text) {
  const Ref<Menu> panel = w.FindComponent<Menu>(kWinPanel);
  if (text.empty() || !panel || !panel->Started()) {
    if (line) w.Remove(line);
    line = {};
    return;
  }
  if (!line) {
    // Kept apart from the level's objects, which its replay's checks count: a replay of the run
    // plays without it.
    // Just under the panel, which stands in the middle of the screen, clear of its buttons.
    const UiRect rect{.anchor = {0.5f, 0.5f}, .offset = {0, 750}, .size = {700, 60}, .layer = 1};
    const Ref<Text> label = Label(w, "Boards line", "", rect, 46);
    label->color = kBestGold;
    line = label->Object().Ref();
    w.KeepOnLoad(line);
  }
  // Called every frame: an unchanged line is left as it is.
  if (Text* t = line->Get<Text>(); t && t->text != text) t->text = text;
}

Template LosePanel() {
  return Template([](World& w) {
    ObjectRef panel = ModalPanel(w, kLosePanel, Row(0, kWidth));
    Menu& menu = panel->Add<Menu>();
    menu.Levelscore = Label(w, "Score line", "", Row(80, 700), 54, panel);
    menu.Wavereached = Label(w, "Wave line", "", Row(70, 700), 50, panel);
    std::vector<ObjectRef> rows = {
        Header(w, "Lost title", "SHIP LOST", Row(130, kWidth - 80), 76, panel).Object(),
        menu.Wavereached->Object().Ref(), menu.Levelscore->Object().Ref()};
    // Offered once a level, only to a player who chose continues; without it the panel is the
    // one it always was.
    if (const Ref<Manage> m = FindManage(w); m && m->CanContinue())
      rows.push_back(PanelButton(w, "Continue", "CONTINUE", panel, &Buttons::Continuebutton));
    rows.push_back(PanelButton(w, "Again", "AGAIN", panel, &Buttons::Againbutton, true));
    rows.push_back(PanelButton(w, "Home", "HOME", panel, &Buttons::Homebutton));
    StackUp(panel, std::move(rows));
    return panel;
  });
}

}  // namespace sw::content

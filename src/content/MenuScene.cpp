#include "content/MenuScene.h"

#include <string>

#include "ads/AdControl.h"
#include "ads/AdUnits.h"
#include "content/Levels.h"
#include "content/ManagerTemplate.h"
#include "content/PlayScene.h"
#include "content/Widgets.h"
#include "flow/Vocabulary.h"
#include "menus/Buttons.h"
#include "menus/Levelsbutton.h"
#include "menus/Menu.h"
#include "menus/Shortcuts.h"
#include "platform/Audio.h"

namespace sw::content {
namespace {

UiRect Centred(float x, float y, float w, float h) {
  return {.anchor = {0.5f, 0.5f}, .offset = {x, y}, .size = {w, h}};
}

ObjectRef LevelPanel(World& w, ObjectRef canvas) {
  ObjectRef panel = ModalPanel(w, "Levels panel", Centred(0, 40, 1000, 1500), canvas);
  Label(w, "Levels title", "SELECT LEVEL", Centred(0, -620, 800, 100), 72, panel);
  constexpr int kColumns = 5;
  for (int level = 1; level <= kLevelCount; ++level) {
    const int column = (level - 1) % kColumns, row = (level - 1) / kColumns;
    const UiRect cell = Centred(-360.0f + 180.0f * static_cast<float>(column),
                                -430.0f + 180.0f * static_cast<float>(row), 150, 150);
    const std::string n = std::to_string(level);
    Levelsbutton& b = MakeButton(w, "Level " + n, cell, n, panel, &Levelsbutton::Click, 56);
    b.Buttonnumber = level;
    ObjectRef lock = w.Create("Level " + n + " lock");
    lock->transform.SetParent(b.Self(), false);
    lock->Add<Image>("ui-lock", Centred(cell.offset.x + 40, cell.offset.y + 40, 70, 70));
    lock->Add<Image>("", cell).color = {0.02f, 0.03f, 0.08f, 0.55f};  // dims the locked level
    b.Lock = lock;
  }
  MakeButton(w, "Levels close", Centred(0, 620, 420, 140), "BACK", panel,
             &Levelsbutton::Exitlevelsmenu);
  return panel;
}

ObjectRef ShipPanel(World& w, ObjectRef canvas) {
  ObjectRef panel = ModalPanel(w, "Ships panel", Centred(0, 40, 1000, 1500), canvas);
  Menu& menu = panel->Add<Menu>();
  Label(w, "Ships title", "SELECT SHIP", Centred(0, -620, 800, 100), 72, panel);
  ObjectRef gemIcon = w.Create("Gem balance icon");
  gemIcon->transform.SetParent(panel, false);
  gemIcon->Add<Image>("ui-gem", Centred(-250, -500, 70, 70));
  menu.Gemscore = Label(w, "Gem balance", "", Centred(40, -500, 520, 80), 52, panel);
  menu.Gems.resize(6);
  for (int ship = 1; ship <= 5; ++ship) {
    const std::string n = std::to_string(ship);
    const float y = -330.0f + 190.0f * static_cast<float>(ship - 1);
    const UiRect row = Centred(0, y, 820, 170);
    Buttons& b = MakeButton(w, "Ship " + n, row, "", panel, &Buttons::Selectplayer);
    b.Playernumber = ship;
    b.Gem = kShipPrices[ship];
    b.Mymenu = panel;
    b.Ckeckplayers = ship == 1;
    b.Ckeckmylock = true;
    ObjectRef picture = w.Create("Ship " + n + " picture");
    picture->transform.SetParent(b.Self(), false);
    picture->Add<Image>("ship" + n, Centred(-300, y, 150, 150));
    Label(w, "Ship " + n + " name", "SHIP " + n, Centred(-60, y, 260, 80), 50, b.Self());
    ObjectRef marker = w.Create("Ship " + n + " selected");
    marker->transform.SetParent(b.Self(), false);
    marker->Add<Text>("SELECTED", Centred(250, y, 260, 70), 40).color = {0.5f, 1, 0.7f, 1};
    menu.Selects.push_back(marker);
    if (ship == 1) continue;
    ObjectRef price = w.Create("Ship " + n + " price");
    price->transform.SetParent(b.Self(), false);
    price->Add<Image>("ui-gem", Centred(190, y, 60, 60));
    price->Add<Text>(std::to_string(kShipPrices[ship]), Centred(290, y, 140, 70), 44);
    menu.Gems[static_cast<std::size_t>(ship)] = price;
    ObjectRef lock = w.Create("Ship " + n + " lock");
    lock->transform.SetParent(b.Self(), false);
    lock->Add<Image>("", row).color = {0.02f, 0.03f, 0.08f, 0.5f};
    lock->Add<Image>("ui-lock", Centred(-300, y, 80, 80));
    b.Lock = lock;
  }
  MakeButton(w, "Ships close", Centred(0, 620, 420, 140), "BACK", panel, &Buttons::Exitplayersmenu);
  return panel;
}

void AddShortcuts(World& w, std::vector<std::string> onEscape,
                  std::vector<std::string> onFocusLost) {
  Shortcuts& s = w.Create("Shortcuts")->Add<Shortcuts>();
  s.onEscape = std::move(onEscape);
  s.onFocusLost = std::move(onFocusLost);
}

}  // namespace

void BuildMenuScene(World& w) {
  AddCamera(w);
  AddBackdrop(w);
  w.Create(std::string(vocab::name::Menuaudio))->Add<AudioSource>("music-menu", true, 0.5f);
  w.Create(std::string(vocab::name::Bulletaudio))->Add<AudioSource>("click", false, 0.8f);
  ObjectRef canvas = w.Create(std::string(vocab::name::Canvas));
  Label(w, "Title", "STARWAKE", Centred(0, -620, 1000, 200), 130, canvas);

  ObjectRef levels = LevelPanel(w, canvas);
  ObjectRef ships = ShipPanel(w, canvas);
  MakeButton(w, std::string(vocab::name::Playbutton), Centred(0, -120, 600, 170), "PLAY", canvas,
             &Buttons::Playbutton, 70);
  MakeButton(w, std::string(vocab::name::LevelsButton), Centred(0, 90, 600, 150), "LEVELS", canvas,
             &Buttons::Levelsbutton)
      .Mymenu = levels;
  MakeButton(w, std::string(vocab::name::SelectPlayerButton), Centred(0, 280, 600, 150), "SHIPS",
             canvas, &Buttons::Selectplsyersbutton)
      .Mymenu = ships;
  Buttons& sound = MakeButton(w, std::string(vocab::name::SoundButton),
                              Centred(-300, 560, 170, 170), "", canvas, &Buttons::Soundbutton);
  ObjectRef icon = w.Create("Sound icon");
  icon->transform.SetParent(sound.Self(), false);
  icon->Add<Image>("ui-sound-on", Centred(-300, 560, 120, 120));
  sound.Soundsprite = icon;
  sound.Sprite = {"ui-sound-on", "ui-sound-off"};
  sound.Checksoundsprites = true;
  MakeButton(w, std::string(vocab::name::ExitButton), Centred(300, 560, 240, 170), "EXIT", canvas,
             &Buttons::Exitgame);
  // The panels start hidden, after their buttons were made (a hidden panel's parts wait to start).
  levels->SetActive(false);
  ships->SetActive(false);
  AddShortcuts(w, {"Levels close", "Ships close"}, {});
}

void BuildStartScene(World& w) {
  AddCamera(w);
  AddBackdrop(w);
  ObjectRef canvas = w.Create(std::string(vocab::name::Canvas));
  Label(w, "Title", "STARWAKE", Centred(0, -120, 1000, 220), 150, canvas);
  Label(w, "Subtitle", "a voyage through thirty sectors", Centred(0, 60, 1000, 90), 46, canvas);
  BuildManager(w);
  w.Create("Ads")->Add<AdControl>().units = DefaultAdUnits();
}

}  // namespace sw::content

#include "content/MenuScene.h"

#include <algorithm>
#include <string>

#include "ads/AdControl.h"
#include "ads/AdUnits.h"
#include "content/Finale.h"
#include "content/Formations.h"
#include "content/Levels.h"
#include "content/ManagerTemplate.h"
#include "content/PlayScene.h"
#include "content/SettingsPanel.h"
#include "content/Ships.h"
#include "content/Widgets.h"
#include "display/ScreenAwake.h"
#include "flow/Manage.h"
#include "flow/Rules.h"
#include "flow/Vocabulary.h"
#include "menus/Alongside.h"
#include "menus/Buttons.h"
#include "menus/Finale.h"
#include "menus/LevelMarks.h"
#include "menus/Levelsbutton.h"
#include "menus/Menu.h"
#include "menus/MenuStatus.h"
#include "menus/Records.h"
#include "menus/Refusal.h"
#include "menus/Shortcuts.h"
#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Sprite.h"
#include "platform/Ui.h"
#include "progress/Keys.h"

namespace sw::content {
namespace {

UiRect Centred(float x, float y, float w, float h) {
  return {.anchor = {0.5f, 0.5f}, .offset = {x, y}, .size = {w, h}};
}

constexpr std::string_view kSettingsButton = "Settings-button";
constexpr float kBottomRow = 700;                 // the sound switch, RECORDS and EXIT
constexpr Color kCaption{0.62f, 0.74f, 0.9f, 1};  // the small words under a value

// Whether a boss leads one of the level's waves, as the level's plan says.
bool BossLevel(int level) {
  const auto& design = ShippedLevelPlan().levels[static_cast<std::size_t>(level)];
  return design && std::any_of(design->waves.begin(), design->waves.end(),
                               [](const WavePlan& wave) { return LedByBoss(wave.formation); });
}

ObjectRef Part(World& w, const std::string& name, ObjectRef parent) {
  ObjectRef o = w.Create(name);
  o->transform.SetParent(parent, false);
  return o;
}

ObjectRef LevelPanel(World& w, ObjectRef canvas) {
  ObjectRef panel = ModalPanel(w, "Levels panel", Centred(0, 40, 1000, 1600), canvas);
  Header(w, "Levels title", "SELECT LEVEL", Centred(0, -655, 900, 150), 68, panel);
  constexpr int kColumns = 5;
  for (int level = 1; level <= rules::kLevels; ++level) {
    const int column = (level - 1) % kColumns, row = (level - 1) / kColumns;
    const UiRect cell = Centred(-360.0f + 180.0f * static_cast<float>(column),
                                -480.0f + 172.0f * static_cast<float>(row), 150, 150);
    const std::string n = std::to_string(level);
    Levelsbutton& b = MakeButton(w, "Level " + n, cell, n, panel, &Levelsbutton::Click, 60);
    b.Buttonnumber = level;
    const float cx = cell.offset.x, cy = cell.offset.y;
    // The lock sits in the cell's corner, clear of the number, over a dimmed face.
    ObjectRef lock = w.Create("Level " + n + " lock");
    lock->transform.SetParent(b.Self(), false);
    Image& dim = lock->Add<Image>("ui-button", cell);
    dim.slice = kButtonCorner;
    dim.color = {0, 0, 0, 0.45f};
    lock->Add<Image>("ui-lock", Centred(cx + 53, cy - 53, 40, 40));
    b.Lock = lock;
    LevelMarks& marks = b.Object().Add<LevelMarks>();
    marks.level = level;
    marks.won = w.Create("Level " + n + " won");
    marks.won->transform.SetParent(b.Self(), false);
    marks.won->Add<Image>("ui-check", Centred(cx + 52, cy + 52, 42, 42));
    // Under the number, in line with the won mark: the level's stars.
    marks.stars = Part(w, "Level " + n + " stars", b.Self());
    for (int k = 0; k < progress::kMaxStars; ++k) {
      const float x = cx - 52 + 30 * static_cast<float>(k);
      ObjectRef star = Part(w, "Level " + n + " star " + std::to_string(k + 1), marks.stars);
      marks.star[static_cast<std::size_t>(k)] =
          MakeRef(star->Add<Image>(LevelMarks::kStarUnlit, Centred(x, cy + 52, 30, 30)));
    }
    marks.bossLevel = BossLevel(level);
    marks.boss = Part(w, "Level " + n + " boss", b.Self());
    marks.boss->Add<Image>("ui-boss", Centred(cx - 52, cy - 52, 40, 40));
    marks.next = w.Create("Level " + n + " next");
    marks.next->transform.SetParent(b.Self(), false);
    Image& glow = marks.next->Add<Image>("ui-next", Centred(cx, cy, 176, 176));
    glow.slice = kButtonCorner + 8;
  }
  MakeButton(w, "Levels close", Centred(0, 640, 420, 140), "BACK", panel,
             &Levelsbutton::Exitlevelsmenu);
  return panel;
}

// Under a ship's name: its hull's life and its rate of fire against the best of the ships, and
// the side shots of its third gun.
void AddShipTraits(World& w, const std::string& n, float y, const ShipRating& rating,
                   ObjectRef row) {
  const float at = y + 48;
  auto bar = [&](const std::string& what, const Sprite& icon, float x, float value, Color fill) {
    ObjectRef o = Part(w, "Ship " + n + " " + what, row);
    o->Add<Image>(icon, Centred(x, at, 42, 42));
    Slider& s = o->Add<Slider>(Centred(x + 88, at, 120, 18));
    s.value = value;
    s.fill = fill;
  };
  bar("life", "bonus-life", -185, rating.life, {0.3f, 0.95f, 0.6f, 1});
  bar("guns", "bonus-gun", 15, rating.guns, {1, 0.82f, 0.3f, 1});
  ObjectRef special = Part(w, "Ship " + n + " special", row);
  special->Add<Image>(rating.darts ? "ui-shot-darts" : "ui-shot-spread", Centred(215, at, 42, 42));
  special->Add<Text>(rating.darts ? "DARTS" : "SPREAD", Centred(306, at, 124, 44), 28).color =
      kCaption;
}

ObjectRef ShipPanel(World& w, ObjectRef canvas) {
  ObjectRef panel = ModalPanel(w, "Ships panel", Centred(0, 40, 1000, 1600), canvas);
  Menu& menu = panel->Add<Menu>();
  Header(w, "Ships title", "SELECT SHIP", Centred(0, -655, 900, 150), 68, panel);
  ObjectRef gemIcon = w.Create("Gem balance icon");
  gemIcon->transform.SetParent(panel, false);
  gemIcon->Add<Image>("ui-gem", Centred(-300, -505, 70, 70));
  // Centred in a box that ends short of the icon, however long the balance grows.
  menu.Gemscore = Label(w, "Gem balance", "", Centred(50, -505, 560, 80), 46, panel);
  menu.Gems.resize(rules::kShips + 1);
  const auto ratings = RateShips(ShipTraitsTable());
  for (int ship = 1; ship <= rules::kShips; ++ship) {
    const std::string n = std::to_string(ship);
    const float y = -345.0f + 185.0f * static_cast<float>(ship - 1);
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
    AddShipTraits(w, n, y, ratings[static_cast<std::size_t>(ship)], b.Self());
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
    Image& dim = lock->Add<Image>("ui-button", row);
    dim.slice = kButtonCorner;
    dim.color = {0, 0, 0, 0.5f};
    lock->Add<Image>("ui-lock", Centred(-300, y, 80, 80));
    b.Lock = lock;
  }
  MakeButton(w, "Ships close", Centred(0, 640, 420, 140), "BACK", panel, &Buttons::Exitplayersmenu);
  return panel;
}

// The stars, the counters of all play and the best score of each level, as the panel's
// `Records` reads them when it opens; once the last level is won, FINALE beside BACK.
ObjectRef RecordsPanel(World& w, ObjectRef canvas, const Template& finale) {
  ObjectRef panel = ModalPanel(w, "Records panel", Centred(0, 40, 1000, 1600), canvas);
  Records& records = panel->Add<Records>();
  Header(w, "Records title", "RECORDS", Centred(0, -655, 900, 150), 68, panel);
  auto text = [&](const std::string& name, const std::string& words, UiRect rect, float size,
                  Color color = {}) {
    Ref<Text> t = Label(w, name, words, rect, size, panel);
    t->color = color;
    return t;
  };
  Part(w, "Records stars icon", panel)->Add<Image>("ui-star", Centred(-150, -510, 72, 72));
  records.stars = text("Records stars", "", Centred(40, -510, 300, 90), 64);
  text("Records stars caption", "STARS", Centred(0, -450, 400, 44), 32, kCaption);
  const struct {
    const char* name;
    const char* caption;
    Ref<Text>& value;
    Ref<Text>* words;  // kept when the panel rewrites it
  } tiles[] = {{"Records wins", "LEVELS WON", records.wins, nullptr},
               {"Records bosses", "BOSSES BEATEN", records.bosses, nullptr},
               {"Records kills", "ENEMIES DESTROYED", records.kills, nullptr},
               {"Records time", Records::kMinutes, records.time, &records.timeUnit}};
  for (std::size_t i = 0; i < std::size(tiles); ++i) {
    const float x = -225.0f + 450.0f * static_cast<float>(i % 2);
    const float y = -320.0f + 160.0f * static_cast<float>(i / 2);
    Part(w, std::string(tiles[i].name) + " tile", panel)
        ->Add<Image>("ui-panel", Centred(x, y, 420, 140))
        .slice = kButtonCorner;
    tiles[i].value = text(tiles[i].name, "", Centred(x, y - 18, 400, 70), 54);
    const Ref<Text> words = text(std::string(tiles[i].name) + " caption", tiles[i].caption,
                                 Centred(x, y + 36, 400, 40), 28, kCaption);
    if (tiles[i].words) *tiles[i].words = words;
  }
  text("Records best title", "BEST SCORES", Centred(0, -60, 600, 60), 40);
  constexpr int kColumns = 5;
  for (int level = 1; level <= rules::kLevels; ++level) {
    const int column = (level - 1) % kColumns, row = (level - 1) / kColumns;
    const float x = -360.0f + 180.0f * static_cast<float>(column);
    const float y = 16.0f + 100.0f * static_cast<float>(row);
    const std::string n = std::to_string(level);
    const auto slot = static_cast<std::size_t>(level);
    records.bestName[slot] =
        text("Records level " + n, "LEVEL " + n, Centred(x, y - 26, 170, 30), 24, kCaption);
    records.best[slot] =
        text("Records best " + n, Records::kNoScore, Centred(x, y + 4, 170, 40), 34);
    // Under the best, while the level's best run is kept (the panel says at each opening).
    WatchBest& watch = MakeButton(w, "Watch " + n, Centred(x, y + 41, 124, 36), "WATCH", panel,
                                  &WatchBest::Press, 22);
    watch.Level = level;
    watch.Object().SetActive(false);
    records.watch[slot] = watch.Self();
  }
  records.close = MakeButton(w, "Records close", Records::kCloseAlone, "BACK", panel,
                             &Buttons::Exitrecordsmenu)
                      .Self();
  FinaleButton& again = MakeButton(w, kRecordsFinale, Records::kFinaleAt, "FINALE", panel,
                                   &FinaleButton::Press);
  again.finale = finale;
  again.Object().SetActive(false);
  records.finale = again.Self();
  return panel;
}

// Under the title: the ship that will fly and the gems to spend.
void AddStatus(World& w, ObjectRef canvas) {
  ObjectRef o = w.Create("Menu status");
  o->transform.SetParent(canvas, false);
  o->Add<Image>("ui-header", Centred(0, -390, 760, 130)).slice = kButtonCorner;
  MenuStatus& status = o->Add<MenuStatus>();
  status.shipSprites = ShipSprites();
  auto part = [&](const char* name) {
    ObjectRef p = w.Create(name);
    p->transform.SetParent(o, false);
    return p;
  };
  status.ship = MakeRef(part("Menu ship")->Add<Image>("ship1", Centred(-300, -390, 110, 110)));
  status.shipName =
      MakeRef(part("Menu ship name")->Add<Text>("SHIP 1", Centred(-120, -390, 230, 80), 46));
  part("Menu gem icon")->Add<Image>("ui-gem", Centred(90, -390, 64, 64));
  status.gems = MakeRef(part("Menu gems")->Add<Text>("0", Centred(240, -390, 230, 80), 50));
}

// Only when a level cannot start: a notice naming the damaged level, hidden until PLAY is pressed.
// A sound installation builds nothing here, so its menu stays as it was.
ObjectRef DamageNotice(World& w, ObjectRef canvas) {
  const Ref<Manage> manage = FindManage(w);
  if (!manage || manage->Playable >= rules::kLevels) return {};
  const std::string level = std::to_string(manage->Playable + 1);
  Ref<Text> notice = Label(w, "Play notice", "LEVEL " + level + " IS DAMAGED",
                           Centred(0, -265, 900, 70), 46, canvas);
  notice->color = {1, 0.6f, 0.55f, 1};
  notice->Object().SetActive(false);
  return notice->Object().Ref();
}

// PLAY shows the notice and shakes it at every press.
void RefuseWithNotice(Buttons& play, ObjectRef notice) {
  if (!notice) return;
  play.Notice = notice;
  play.Object().Add<Refusal>().target = notice;
  play.Object().Add<AudioSource>("deny", false, 0.7f);
}

void AddShortcuts(World& w, std::vector<std::string> onEscape,
                  std::vector<std::string> onFocusLost) {
  Shortcuts& s = w.Create("Shortcuts")->Add<Shortcuts>();
  s.onEscape = std::move(onEscape);
  s.onFocusLost = std::move(onFocusLost);
  s.Object().Add<ScreenAwake>();  // lets the screen sleep again after a level
}

}  // namespace

void BuildMenuScene(World& w) {
  AddCamera(w);
  AddBackdrop(w, Stars::Still);
  w.Create(std::string(vocab::name::Menuaudio))->Add<AudioSource>("music-menu", true, 0.5f);
  w.Create(std::string(vocab::name::Bulletaudio))->Add<AudioSource>("click", false, 0.8f);
  ObjectRef canvas = w.Create(std::string(vocab::name::Canvas));
  Label(w, "Title", "STARWAKE", Centred(0, -620, 1000, 200), 130, canvas);

  AddStatus(w, canvas);  // before the panels, so an open panel lies over it
  const ObjectRef notice = DamageNotice(w, canvas);
  ObjectRef levels = LevelPanel(w, canvas);
  ObjectRef ships = ShipPanel(w, canvas);
  const Template finale = FinalePanel(canvas);
  ObjectRef records = RecordsPanel(w, canvas, finale);
  // In a browser its last row carries the progress out and back: a start in the menu, not a level.
  ObjectRef settings = BuildSettingsPanel(w, canvas, w.GetHost().InBrowser());
  Buttons& play = MakeButton(w, std::string(vocab::name::Playbutton), Centred(0, -120, 600, 170),
                             "PLAY", canvas, &Buttons::Playbutton, 70);
  MakeMain(play);
  RefuseWithNotice(play, notice);
  MakeButton(w, std::string(vocab::name::LevelsButton), Centred(0, 90, 600, 150), "LEVELS", canvas,
             &Buttons::Levelsbutton)
      .Mymenu = levels;
  MakeButton(w, std::string(vocab::name::SelectPlayerButton), Centred(0, 280, 600, 150), "SHIPS",
             canvas, &Buttons::Selectplsyersbutton)
      .Mymenu = ships;
  Buttons& openSettings = MakeButton(w, std::string(kSettingsButton), Centred(0, 470, 600, 150),
                                     "SETTINGS", canvas, &Buttons::Settingsbutton);
  openSettings.Mymenu = settings;
  // Without EXIT the row's two buttons stand centred.
  const bool canQuit = w.GetHost().CanQuit();
  const float soundX = canQuit ? -300.0f : -160.0f, recordsX = canQuit ? -17.5f : 105.0f;
  Buttons& sound =
      MakeButton(w, std::string(vocab::name::SoundButton), Centred(soundX, kBottomRow, 170, 170),
                 "", canvas, &Buttons::Soundbutton);
  ObjectRef icon = w.Create("Sound icon");
  icon->transform.SetParent(sound.Self(), false);
  icon->Add<Image>("ui-sound-on", Centred(soundX, kBottomRow, 120, 120));
  sound.Soundsprite = icon;
  sound.Sprite = {"ui-sound-on", "ui-sound-off"};
  sound.Checksoundsprites = true;
  // A page has nothing to quit: there the row is the sound switch and RECORDS alone.
  if (canQuit)
    MakeButton(w, std::string(vocab::name::ExitButton), Centred(300, kBottomRow, 240, 170), "EXIT",
               canvas, &Buttons::Exitgame);
  // Between the sound switch and EXIT (or beside the switch), and hidden with them under a panel.
  Buttons& openRecords =
      MakeButton(w, std::string(kRecordsButton), Centred(recordsX, kBottomRow, 280, 170),
                 "RECORDS", canvas, &Buttons::Recordsbutton, 44);
  openRecords.Mymenu = records;
  // The panels start hidden, after their buttons were made (a hidden panel's parts wait to start).
  levels->SetActive(false);
  ships->SetActive(false);
  records->SetActive(false);
  settings->SetActive(false);
  AddShortcuts(w, {kFinaleSkip, "Levels close", "Ships close", "Records close", kSettingsClose},
               {});
  // After the shortcuts: a panel that Escape closes gives the buttons back in the same frame.
  // The sound switch leads: it stands in the row on every platform, EXIT only where it quits.
  Alongside& row = w.Create("Records row")->Add<Alongside>();
  row.leader = sound.Self();
  row.items = {openRecords.Self(), openSettings.Self()};
  // The first menu after the last level is won (HOME from its win panel, or the next start)
  // opens with the finale, once; after it, the menu as always.
  if (FinaleDue(w.GetSettings())) w.Spawn(finale, {0, 0, 0});
}

void BuildStartScene(World& w) {
  AddCamera(w);
  AddBackdrop(w, Stars::Still);
  ObjectRef canvas = w.Create(std::string(vocab::name::Canvas));
  Label(w, "Title", "STARWAKE", Centred(0, -120, 1000, 220), 150, canvas);
  Label(w, "Subtitle", "a voyage through thirty sectors", Centred(0, 60, 1000, 90), 46, canvas);
  BuildManager(w);
  w.Create("Ads")->Add<AdControl>().units = DefaultAdUnits();
}

}  // namespace sw::content

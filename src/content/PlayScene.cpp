#include "content/PlayScene.h"

#include <algorithm>
#include <string>

#include "ads/AdControl.h"
#include "audio/Soundtrack.h"
#include "audio/Themes.h"
#include "bosses/BossLifeBar.h"
#include "content/LevelPlan.h"
#include "content/Levels.h"
#include "content/Panels.h"
#include "content/SettingsPanel.h"
#include "content/Ships.h"
#include "content/Widgets.h"
#include "display/CameraFit.h"
#include "display/ScreenAwake.h"
#include "display/FlightHint.h"
#include "display/Lettering.h"
#include "display/LifeWarning.h"
#include "display/Rumble.h"
#include "display/Shake.h"
#include "enemies/Audiopitch.h"
#include "enemies/Rotation.h"
#include "flow/Barlife.h"
#include "flow/Manage.h"
#include "flow/Rules.h"
#include "flow/Startgame.h"
#include "flow/Vocabulary.h"
#include "input/PauseKeys.h"
#include "menus/Buttons.h"
#include "menus/Shortcuts.h"
#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Settings.h"
#include "platform/Sprite.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "player/Move.h"

namespace sw::content {
namespace {

// The play field, from the bottom edge to where enemies come into view, and the band above it
// where the banner and the HUD live: together the main area every screen shows whole.
constexpr float kFieldWidth = rules::field::kRight - rules::field::kLeft;
constexpr float kFieldBottom = rules::field::kBottomEdge;
constexpr float kFieldHeight = rules::field::kTop - rules::field::kBottomEdge;
constexpr float kHudBand = 5.6f;  // the HUD's 430 reference pixels at the tightest fit
constexpr float kMainAreaHeight = kFieldHeight + kHudBand;

// Points 1 to 20 are where wandering enemies roam; 21 to 24 lie below the field, where they leave.
constexpr Vec2 kWaypoints[24] = {
    {-4, 7},    {-2, 7.5f}, {0, 7},    {2, 7.5f},  {4, 7},    {-4, 5},   {-2, 5.5f}, {0, 5},
    {2, 5.5f},  {4, 5},     {-4, 3},   {-2, 3.5f}, {0, 3},    {2, 3.5f}, {4, 3},     {-4, 1},
    {-2, 1.5f}, {0, 1},     {2, 1.5f}, {4, 1},     {-7, -14}, {-3, -14}, {3, -14},   {7, -14}};

// The path enemies' points turn where they stand, so a rider swings round them while the
// wanderers still see them at their places. From the left edge the three legs loop up through
// the middle to the top left, curl, and glide down to the right; the right-hand points mirror it.
struct Spin {
  int point;               // n of "Targetposition<n>"
  float degreesPerSecond;  // counter-clockwise
};
constexpr Spin kPathSpins[] = {{11, 44}, {2, 36}, {10, 16}, {15, -44}, {4, -36}, {6, -16}};

AudioSource& AddAudio(World& w, std::string_view name, const std::string& clip, bool loop,
                      float volume) {
  return w.Create(std::string(name))->Add<AudioSource>(clip, loop, volume);
}

// The theme the level's file names, else its decade's.
std::string LevelTheme(World& w) {
  const Ref<Manage> manage = FindManage(w);
  const int level = manage ? manage->Level : 1;
  const auto& plan = ShippedLevelPlan().levels;
  if (level >= 1 && level <= rules::kLevels && plan[static_cast<std::size_t>(level)] &&
      !plan[static_cast<std::size_t>(level)]->music.empty())
    return plan[static_cast<std::size_t>(level)]->music;
  return std::string(audio::DecadeTheme(level));
}

// The level's music: its theme (started by the launch), the boss theme and the two cues.
void AddMusic(World& w) {
  AudioSource& level =
      AddAudio(w, vocab::name::Levelaudio, audio::ThemeClip(LevelTheme(w)), true, 0.5f);
  level.Object().Add<Audiopitch>();  // the music holds its breath while paused
  AudioSource& boss =
      AddAudio(w, vocab::name::Bossaudio, audio::ThemeClip(audio::kBossTheme), true, 0.5f);
  boss.Object().Add<Audiopitch>();
  Soundtrack& track = w.Create("Soundtrack")->Add<Soundtrack>();
  track.level = MakeRef(level);
  track.boss = MakeRef(boss);
  track.win = MakeRef(AddAudio(w, vocab::name::Wincue, audio::ThemeClip(audio::kWinCue), false, 0.6f));
  track.lose =
      MakeRef(AddAudio(w, vocab::name::Losecue, audio::ThemeClip(audio::kLoseCue), false, 0.6f));
}

void AddHud(World& w) {
  ObjectRef canvas = w.Create(std::string(vocab::name::Canvas));
  // The HUD's own band across the top: dark enough to read it, clear enough to see what enters.
  // It reaches far above the screen's top, flat there, so it also fills a notch's inset.
  ObjectRef band = w.Create("HUD band");
  band->transform.SetParent(canvas, false);
  band->Add<Image>("ui-hud",
                   UiRect{.anchor = {0.5f, 0}, .offset = {0, -600}, .size = {8000, 1030}})
      .slice = 30;
  ObjectRef hud = w.Create(std::string(vocab::name::Barlife));
  hud->transform.SetParent(canvas, false);
  hud->Add<Slider>(UiRect{.anchor = {0, 0}, .offset = {40, 150}, .size = {420, 34}});
  Barlife& bar = hud->Add<Barlife>();
  hud->Add<LifeWarning>().cue = MakeRef(hud->Add<AudioSource>("life-low", false, 0.8f));
  ObjectRef score = w.Create("Score");
  score->transform.SetParent(canvas, false);
  bar.Scorelevel = MakeRef(score->Add<Text>(
      "SCORE : 0", UiRect{.anchor = {1, 0}, .offset = {-40, 150}, .size = {460, 60}}, 46));
  ObjectRef level = w.Create("Level label");
  level->transform.SetParent(canvas, false);
  level->Add<Text>("LEVEL 1", UiRect{.anchor = {0.5f, 0}, .offset = {0, 230}, .size = {400, 60}},
                   40);
  level->Add<getLevelText>();
}

void AddBossBar(World& w) {
  ObjectRef canvas = w.Find(vocab::name::Canvas);
  ObjectRef o = w.Create("Boss bar");
  o->transform.SetParent(canvas, false);
  BossLifeBar& bar = o->Add<BossLifeBar>();
  bar.Alarm = MakeRef(o->Add<AudioSource>("boss-alarm", false, 0.8f));
  bar.Group = w.Create("Boss bar group");
  bar.Group->transform.SetParent(o, false);
  ObjectRef caption = w.Create("Boss name");
  caption->transform.SetParent(bar.Group, false);
  bar.Caption = MakeRef(caption->Add<Text>(
      "", UiRect{.anchor = {0.5f, 0}, .offset = {0, 330}, .size = {760, 50}}, 36));
  caption->Get<Text>()->color = {1, 0.75f, 0.85f, 1};
  ObjectRef life = w.Create("Boss life");
  life->transform.SetParent(bar.Group, false);
  Slider& slider =
      life->Add<Slider>(UiRect{.anchor = {0.5f, 0}, .offset = {0, 385}, .size = {760, 26}});
  slider.fill = {1, 0.25f, 0.45f, 1};
  bar.Bar = MakeRef(slider);
  bar.Group->SetActive(false);
}

void AddPauseButton(World& w) {
  const UiRect rect{.anchor = {1, 0}, .offset = {-40, 250}, .size = {130, 130}};
  Buttons& b = MakeButton(w, "Pause", rect, "", w.Find(vocab::name::Canvas), &Buttons::Pausebutton);
  b.Object().Get<Image>()->color = {1, 1, 1, 0.85f};
  b.Object().Get<Image>()->sprite = "ui-pause";
  Shortcuts& keys = w.Create("Shortcuts")->Add<Shortcuts>();
  keys.onEscape = {kSettingsClose, "Resume", "Pause"};
  keys.escapeOnly = {"Pause"};
  keys.onFocusLost = {"Pause"};
  keys.unlessShown = {kWinPanel, kLosePanel};
  keys.Object().Add<PauseKeys>();
  keys.Object().Add<ScreenAwake>();
}

void AddTouchArea(World& w) {
  ObjectRef touch = w.Create("Touch area");
  // The area rests at (0, 0, -6); its box covers the lower part of the field below it.
  touch->Add<BoxCollider>(Vec2{16, 9.5f}).offset = {0, -7.25f};
  touch->Add<Move>();
}

void AddLaunch(World& w) {
  ObjectRef o = w.Create("Startgame");
  o->transform.SetPosition({0, -12.5f, -5});
  o->Add<SpriteRenderer>("ship1", Vec2{1.5f, 1.5f});
  Startgame& s = o->Add<Startgame>();
  s.Speed = 4;
  s.Sprite = ShipSprites();
  s.Players = ShipTemplates();
  s.Managelevel = LevelDirectors();
  s.Hidebanner = [] {
    if (AdControl::control && AdControl::control->bannerView) AdControl::control->bannerView->Hide();
  };
  for (std::size_t i = 1; i < s.Fireparticle.size(); ++i) {
    ObjectRef flame = w.Create("Launch flame " + std::to_string(i));
    flame->transform.SetParent(o, false);
    flame->transform.SetLocalPosition({0, -0.78f, 0.1f});
    flame->Add<SpriteRenderer>("flame", Vec2{0.45f, 0.6f}).animation.flicker = 0.15f;
    flame->SetActive(false);
    s.Fireparticle[i] = flame;
  }
}

// Built only for the flight that teaches, so every other flight has the objects it always had.
void AddFlightHint(World& w) {
  const Ref<Manage> manage = FindManage(w);
  if (!manage || !FlightHint::Wanted(*manage, w.GetSettings())) return;
  ObjectRef o = w.Create("Flight hint");
  FlightHint& hint = o->Add<FlightHint>();
  ObjectRef track = w.Create("Flight hint track");
  track->transform.SetParent(o, false);
  hint.track = MakeRef(track->Add<SpriteRenderer>("finger-track", Vec2{4.1f, 0.41f}));
  track->SetActive(false);
  ObjectRef finger = w.Create("Flight hint finger");
  finger->transform.SetParent(o, false);
  hint.finger = MakeRef(finger->Add<SpriteRenderer>("finger", Vec2{1.3f, 1.885f}));
  finger->SetActive(false);
  ObjectRef words = w.Create("Flight hint words");
  words->transform.SetParent(w.Find(vocab::name::Canvas), false);
  hint.words = MakeRef(words->Add<Text>(FlightHint::kWords, UiRect{}, lettering::kFontSize));
  words->SetActive(false);
}

}  // namespace

void AddCamera(World& world) {
  ObjectRef camera = world.Create("Main Camera");
  camera->transform.SetPosition({0, kFieldBottom + kMainAreaHeight / 2, -10});
  camera->Add<Camera>().orthographicSize = kMainAreaHeight / 2;
  // Dynamic: the whole main area on any screen. On a phone taller than it the spare room goes to
  // the top, beside the HUD; on a tablet or a landscape window it is split left and right.
  CameraFit& fit = camera->Add<CameraFit>();
  fit._adjustMode = AdjustMode::Dynamic;
  fit._verticalSnapMode = VerticalSnapMode::Bottom;
  fit._horizontalSnapMode = HorizontalSnapMode::Center;
  fit._mainAreaWidth = kFieldWidth;
  fit._mainAreaHeight = kMainAreaHeight;
  fit._verticalSize = kMainAreaHeight / 2;
  fit._horizontalSize = kFieldWidth / 2;
  fit._verticalFOV = 60;
  fit._horizontalFOV = CameraFit::ConvertFOV(60, kFieldWidth / kMainAreaHeight);
  camera->Add<Shake>();
}

void AddBackdrop(World& world, Stars stars) {
  Backdrop& b = world.Create("Backdrop")->Add<Backdrop>();
  const float drift = stars == Stars::Drifting ? 1.0f : 0.0f;
  b.layers = {{"space", kStarDrift[0] * drift, 1},
              {"stars-far", kStarDrift[1] * drift, 0.8f},
              {"stars-near", kStarDrift[2] * drift, 1}};
}

void BuildPlayScene(World& w) {
  AddCamera(w);
  AddBackdrop(w, Stars::Drifting);
  AddMusic(w);
  AddAudio(w, vocab::name::Collisionaudio, "impact", false, 0.4f);
  AddAudio(w, vocab::name::Rocketaudio, "rocket", false, 0.6f);
  AddAudio(w, vocab::name::Bulletaudio, "click", false, 0.8f);
  for (std::size_t i = 0; i < std::size(kWaypoints); ++i) {
    ObjectRef p = w.Create(std::string(vocab::name::Targetposition[i]));
    p->transform.SetPosition({kWaypoints[i].x, kWaypoints[i].y, 0});
  }
  for (const Spin& spin : kPathSpins)
    w.Find(vocab::name::Targetposition[static_cast<std::size_t>(spin.point - 1)])
        ->Add<Rotation>()
        .Speed = spin.degreesPerSecond;
  AddHud(w);
  AddBossBar(w);
  AddPauseButton(w);
  AddTouchArea(w);
  AddLaunch(w);
  AddFlightHint(w);
  // On the camera beside its shake: no object of its own, so a level counts the objects it did.
  w.Find("Main Camera")->Add<Rumble>();
}

}  // namespace sw::content

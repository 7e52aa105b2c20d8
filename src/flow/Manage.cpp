#include "flow/Manage.h"

#include <limits>
#include <string>

#include "flow/Barlife.h"
#include "flow/Rules.h"
#include "flow/Vocabulary.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "prefs/Choices.h"

namespace sw {

std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
  const std::int64_t sum = std::int64_t{a} + b;
  if (sum > std::numeric_limits<std::int32_t>::max())
    return std::numeric_limits<std::int32_t>::max();
  if (sum < std::numeric_limits<std::int32_t>::min())
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(sum);
}

std::int32_t* UnlockField(Manage& m, int ship) {
  switch (ship) {
    case 2:
      return &m.UnlockPlayer2;
    case 3:
      return &m.UnlockPlayer3;
    case 4:
      return &m.UnlockPlayer4;
    case 5:
      return &m.UnlockPlayer5;
    default:
      return nullptr;
  }
}

bool Startable(const Manage& m, int level, std::string& why) {
  if (level >= 1 && level <= m.Playable) return true;
  why = "level " + std::to_string(level) + " cannot be played";
  if (level >= 1 && level <= rules::kLevels && !m.Unplayable.empty()) why += ": " + m.Unplayable;
  return false;
}

void LimitStoredKeys(Settings& settings) {
  constexpr int kMaxInt = std::numeric_limits<std::int32_t>::max();
  settings.Limit(std::string(vocab::key::Gem), 0, kMaxInt);
  settings.Limit(std::string(vocab::key::Lock), 1, rules::kLevels + 1);
  settings.Limit(std::string(vocab::key::Player), 1, rules::kShips);
  for (std::string_view flag : vocab::key::UnlockPlayers)
    settings.Limit(std::string(flag), 0, 1);
}

Ref<Manage> FindManage(World& world) {
  return world.FindComponent<Manage>(vocab::name::Manage);
}

void Manage::Start() {
  World& world = GetWorld();
  world.KeepOnLoad(Self());
  StartSequence(SplashSequence());
  if (Player == 0) Player = 1;

  // How a change of each key meets another running copy's changes when it is saved: a win's
  // gems and a purchase's price add up whatever the order, a purchase the stored balance cannot
  // pay is undone whole, progress and bought ships never go back, the ship chosen last is the one.
  Settings& settings = world.GetSettings();
  settings.Rule(std::string(vocab::key::Gem), Settings::Merge::Count, Gem);
  settings.Rule(std::string(vocab::key::Lock), Settings::Merge::Largest);
  // A first win is paid as a first win only by the save that raises Lock: when two copies win
  // the same level, the one that saves second finds it won and is paid for a replay.
  settings.Reward(std::string(vocab::key::Lock), std::string(vocab::key::Gem),
                  rules::kFirstWinGems - rules::kReplayGems);
  for (std::string_view flag : vocab::key::UnlockPlayers)
    settings.Rule(std::string(flag), Settings::Merge::Largest);
  settings.Rule(std::string(vocab::key::Player), Settings::Merge::Latest);
  ReadStored(true);
}

void Manage::Update() {
  // A save brought in another copy's progress, undid a purchase it could no longer pay for, or
  // found a first win already paid.
  if (GetWorld().GetSettings().Revision() != storedRevision) ReadStored(false);
  // Home from the pause panel: the level is left, and what it counted so far still counts.
  if (Keeper && Keeper->Open() && GetWorld().ActiveScene() != Keeper->Scene())
    SaveResult(Ending::Left);
}

void Manage::BeginLevel(std::int32_t waves) {
  if (!Keeper) return;
  if (Keeper->Open()) SaveResult(Ending::Left);
  Result = {};
  Keeper->Begin(waves);
}

void Manage::ReachWave(std::int32_t wave) {
  // A wave that comes after the ship was lost is not one it reached.
  if (Keeper && !End) Keeper->ReachWave(wave);
}

void Manage::SaveResult(Ending ending) {
  if (!Keeper || !Keeper->Open()) return;
  Settings& settings = GetWorld().GetSettings();
  Result = Keeper->Close(settings, Level, Score, ending == Ending::Won, Assists);
}

void Manage::RunAtPace() {
  World& world = GetWorld();
  Pace = prefs::IsOn(world.GetSettings(), prefs::kSlowGame) ? rules::kSlowPace : 1;
  if (Pace < 1) Assists.slower = true;
  world.SetTimeScale(Pace);
}

bool Manage::CanContinue() const {
  return !Assists.continued && prefs::IsOn(GetWorld().GetSettings(), prefs::kContinues);
}

void Manage::Continuegame() {
  if (!End || !CanContinue()) return;
  World& world = GetWorld();
  End = false;
  Assists.continued = true;
  Life = 300;
  if (const Ref<Barlife> bar = world.FindComponent<Barlife>(vocab::name::Barlife))
    bar->Showbarlife();
  SafeUntil = world.GameSeconds() + rules::kSafeSeconds;
  if (Playership)
    if (ObjectRef ship = world.Spawn(Playership, Lostat))
      ship->SetName(std::string(vocab::name::Player));
  RunAtPace();
}

void Manage::Giveup() {
  if (End) SaveResult(Ending::Lost);
}

void Manage::RefuseStart(const std::string& why) {
  if (OnRefused)
    OnRefused(why);
  else
    GetWorld().GetLog().Write(why);
}

void Manage::ReadStored(bool atStart) {
  const Settings& settings = GetWorld().GetSettings();
  storedRevision = settings.Revision();
  Lock = settings.GetInt(vocab::key::Lock, Lock);
  // The ship is read once: after that it is the one chosen or bought in this run, which a
  // purchase does not store.
  const std::int32_t chosen = Player;
  Player = settings.GetInt(vocab::key::Player, Player);
  UnlockPlayer2 = settings.GetInt(vocab::key::UnlockPlayer2, UnlockPlayer2);
  UnlockPlayer3 = settings.GetInt(vocab::key::UnlockPlayer3, UnlockPlayer3);
  UnlockPlayer4 = settings.GetInt(vocab::key::UnlockPlayer4, UnlockPlayer4);
  UnlockPlayer5 = settings.GetInt(vocab::key::UnlockPlayer5, UnlockPlayer5);
  Gem = settings.GetInt(vocab::key::Gem, Gem);
  if (!atStart && chosen >= 1 && chosen <= rules::kShips) {
    // Unless a save undid its purchase (another copy had spent the gems first).
    const std::int32_t* unlock = UnlockField(*this, chosen);
    if (!unlock || *unlock == 1) Player = chosen;
  }

  // `Player` indexes the ship arrays: a damaged value must not reach them.
  if (Player < 1 || Player > rules::kShips) {
    GetWorld().GetLog().Write("manage: stored Player " + std::to_string(Player) +
                              " is not a ship (1 to " + std::to_string(rules::kShips) +
                              "); ship 1 is selected");
    Player = 1;
  }
}

void Manage::Savegem() {
  GetWorld().GetSettings().SetInt(vocab::key::Gem, Gem);
}

void Manage::SaveLock() {
  Settings& settings = GetWorld().GetSettings();
  if (Level < Lock) {
    Gem = SaturatingAdd(Gem, rules::kReplayGems);
    settings.SetInt(vocab::key::Lock, Lock);
  } else {
    Lock = SaturatingAdd(Level, 1);
    Gem = SaturatingAdd(Gem, rules::kFirstWinGems);
    // Its rise carries the first win's part of the gems (see the reward in Start).
    settings.SetIntRewarded(vocab::key::Lock, Lock);
  }
  settings.SetInt(vocab::key::Gem, Gem);
}

void Manage::Savelock() {
  GetWorld().GetSettings().SetInt(vocab::key::Lock, Lock);
}

void Manage::Saveplayer() {
  GetWorld().GetSettings().SetInt(vocab::key::Player, Player);
}

void Manage::Saveplayers() {
  Settings& settings = GetWorld().GetSettings();
  settings.SetInt(vocab::key::UnlockPlayer2, UnlockPlayer2);
  settings.SetInt(vocab::key::UnlockPlayer3, UnlockPlayer3);
  settings.SetInt(vocab::key::UnlockPlayer4, UnlockPlayer4);
  settings.SetInt(vocab::key::UnlockPlayer5, UnlockPlayer5);
}

void Manage::Show(std::size_t slot, bool visible) {
  if (GameObject* o = Items[slot].Get()) o->SetActive(visible);
}

void Manage::Showlevelsmenu() {
  namespace slot = rules::slot;
  Show(slot::Sound, false);
  Show(slot::Play, false);
  Show(slot::Exit, false);
  Show(slot::SelectPlayer, false);
  Show(slot::Levels, false);
  Show(slot::Panel, true);
}

void Manage::Playersmenu() {
  namespace slot = rules::slot;
  Show(slot::Sound, false);
  Show(slot::Exit, false);
  Show(slot::SelectPlayer, false);
  Show(slot::Levels, false);
  Show(slot::Panel, true);
  Show(slot::Play, false);
}

ObjectRef Manage::SpawnPanel(const Template& panel) {
  return GetWorld().Spawn(panel, {0, 0, GetTransform().Position().z});
}

void Manage::Pausebutton() {
  Show(rules::slot::Pause, false);
  SpawnPanel(Pausemenu);
  GetWorld().SetTimeScale(0);
}

ObjectRef Manage::Showsettingsmenu() {
  return SpawnPanel(Settingsmenu);
}

void Manage::Losegame() {
  if (const GameObject* ship = Myplayer.Get()) Lostat = ship->transform.Position();
  End = true;
  StartSequence(LoseSequence());
}

void Manage::Endgame() {
  if (!Myplayer) return;
  StartSequence(WinSequence());
  Moveup = true;
}

Sequence Manage::SplashSequence() {
  co_await Wait(3.5f);
  GetWorld().LoadScene(vocab::scene::Menu);
}

Sequence Manage::LoseSequence() {
  co_await Wait(1.5f);
  if (!End) co_return;
  if (CanContinue()) {
    // The level may yet go on, so it stays open; its panel shows how far it got so far.
    Result = {};
    if (Keeper && Keeper->Open()) Result.counts = Keeper->Counts();
    Result.assists = Assists;
  } else {
    SaveResult(Ending::Lost);
  }
  SpawnPanel(Losemenu);
  GetWorld().SetTimeScale(0);
}

Sequence Manage::WinSequence() {
  co_await Wait(3.0f);
  if (!Myplayer) co_return;
  // One action: the stars, best and records land with the win's Lock and Gem, or none of them.
  SaveLock();
  SaveResult(Ending::Won);
  SpawnPanel(Winmenu);
  // A browser may clear a page's storage when space runs short: with a win to lose, the player's
  // browser is asked to keep it (a desktop keeps its files anyway).
  GetWorld().GetHost().AskToKeepStorage();
}

}  // namespace sw

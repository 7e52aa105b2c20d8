#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "flow/Rules.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Template.h"
#include "flow/LevelKeeper.h"
#include "flow/ReplayShelf.h"

namespace sw {

class Settings;

// The game manager: lives for the whole run on the object "Manage" and holds the game state that
// outlives a scene. Other components read and write its fields directly.
class Manage : public Component {
 public:
  ObjectRef Myplayer;
  bool Move = false;
  // The level is won: the ship stops steering and firing and leaves upwards.
  bool Moveup = false;
  std::int32_t Level = 1;
  ObjectRef Targetposition;
  std::int32_t Score = 0;
  float Life = 300;
  std::int32_t Gun = 1;
  std::int32_t Player = 1;
  std::int32_t Gem = 0;
  std::array<ObjectRef, rules::slot::kCount> Items;  // by rules::slot
  std::int32_t Sound = 0;
  std::int32_t Lock = 1;
  std::int32_t UnlockPlayer2 = 0;
  std::int32_t UnlockPlayer3 = 0;
  std::int32_t UnlockPlayer4 = 0;
  std::int32_t UnlockPlayer5 = 0;
  Template Pausemenu;
  Template Winmenu;
  Template Losemenu;
  Template Settingsmenu;  // opened over the pause panel
  bool End = false;
  // Levels 1 to `Playable` can be started. The level after them could not be read (`Unplayable`
  // says why) and bars the way to itself and every later one.
  std::int32_t Playable = rules::kLevels;
  std::string Unplayable;
  // What the last level played came to: its result panel shows it.
  LevelResult Result;
  // Keeps each level's progress; on the manager's own object, so it lives as long. Set by the
  // scene that builds the manager; without one nothing is counted.
  LevelKeeper* Keeper = nullptr;
  // The runs kept of each level, for the records panel; none without a launch that keeps them.
  ReplayShelf* Replays = nullptr;
  // Told of each start the player asked for and the game refused, `why` in one line; set by the
  // launch, which ends a run that can no longer reach a result panel. Without it the log is told.
  std::function<void(const std::string& why)> OnRefused;
  // Set by a launch with a boards server: a level about to start from the menus (Level and
  // Player set) is held while its challenge is asked; true when the launch starts it itself.
  std::function<bool()> HoldStart;
  // The assists of the level being played, from its launch on; its result takes them along.
  LevelAssists Assists;
  // The time scale the level runs at: 1, or rules::kSlowPace with the slow game.
  float Pace = 1;
  // The ship the level is flown with, set by its launch, and where it was lost: a continue
  // brings it back there. It takes no damage until `SafeUntil` (game seconds).
  Template Playership;
  Vec3 Lostat{0, -5, -5};
  double SafeUntil = 0;

  void Start() override;
  void Update() override;

  void Savegem();
  void SaveLock();
  void Savelock();
  void Saveplayer();
  void Saveplayers();
  void Showlevelsmenu();
  void Playersmenu();
  void Pausebutton();
  // The settings panel over the paused level; the caller hides what it covers.
  ObjectRef Showsettingsmenu();
  void Losegame();
  void Endgame();
  // The level director's first wave is under way (of `waves`), or a later one.
  void BeginLevel(std::int32_t waves);
  void ReachWave(std::int32_t wave);
  // The level runs on at its pace, the slow game's when that is chosen now (so a change made
  // while paused applies from the resume).
  void RunAtPace();
  // The lose panel offers a continue: the player chose them and this level has not used its one.
  bool CanContinue() const;
  // The lost ship back where it was, whole and safe for a moment; the level goes on as it was.
  void Continuegame();
  // The player turns down a continue the lose panel offered: the level ends as lost.
  void Giveup();
  // A level asked for cannot start: `why` goes to `OnRefused`, or to the log.
  void RefuseStart(const std::string& why);

 private:
  Sequence SplashSequence();
  Sequence LoseSequence();
  Sequence WinSequence();

  void Show(std::size_t slot, bool visible);
  ObjectRef SpawnPanel(const Template& panel);
  // The stored keys into the fields, each with the field's value as its default; after the
  // start, the ship in use stays unless it is no longer owned.
  void ReadStored(bool atStart);
  enum class Ending { Won, Lost, Left };
  // Closes the open level: its `Result`, and its stars, best and records in this frame's action.
  void SaveResult(Ending ending);

  std::uint64_t storedRevision = 0;  // of the settings the fields were last read from
};

// The `Manage` component of the object "Manage", as every component looks it up when it starts.
Ref<Manage> FindManage(World& world);

// The purchase flag (UnlockPlayer2 to UnlockPlayer5) of a ship, or null for ship 1 and any
// other number.
std::int32_t* UnlockField(Manage& manage, int ship);

// Whether `level` exists and its plan could be read; when not, `why` is one line for the log.
bool Startable(const Manage& manage, int level, std::string& why);

// Gives the stored keys their ranges: gems from 0, `Lock` 1 to one past the last level (reached
// once all are won), `Player` a ship number, unlock flags 0 or 1. The progress keys get theirs
// from progress::LimitProgressKeys.
void LimitStoredKeys(Settings& settings);

// Addition that stops at the ends of the int range instead of wrapping.
std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b);

}  // namespace sw

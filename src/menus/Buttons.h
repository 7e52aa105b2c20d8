#pragma once

#include <array>

#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/Sprite.h"
#include "platform/Ui.h"

namespace sw {

class Manage;
class Menu;

// The component behind the buttons of the menus, panels and pause; each operation is bound to
// one button's press.
class Buttons : public Component {
 public:
  int Playernumber = 0;
  ObjectRef Select;
  ObjectRef Lock;
  ObjectRef Notice;  // PLAY's word that its level cannot start; hidden until then

  void Start() override;
  // The sound switch's picture follows the manager's switch, whichever button turned it.
  void Update() override;

  void Playbutton();
  void Levelsbutton();
  void Selectplsyersbutton();
  void Exitplayersmenu();
  void Recordsbutton();
  void Exitrecordsmenu();
  // The settings panel: from the main menu (the panel in `Mymenu`), over the pause panel (the
  // pause panel in `Mymenu`), and its BACK (the settings panel in `Mymenu`) to where it came from.
  void Settingsbutton();
  void Pausesettings();
  void Exitsettingsmenu();
  void Soundbutton();
  void Exitgame();
  void Selectplayer();
  void CheckLocks();
  void Pausebutton();
  void Resumegame();
  void Exitpausemenu();
  void Nextlevelbutton();
  void Againbutton();
  void Continuebutton();
  void Homebutton();

 private:
  Ref<Manage> manage;

 public:
  int Gem = 0;

 private:
  Ref<sw::Menu> menu;

 public:
  ObjectRef Mymenu;
  bool Ckeckplayers = false;
  bool Ckeckmylock = false;
  std::array<sw::Sprite, 2> Sprite;  // sound on, sound off

 private:
  Ref<Image> soundImage;

 public:
  ObjectRef Soundsprite;
  bool Checksoundsprites = false;

 private:
  Ref<AudioSource> clickAudio;

  void Click();
  // Whether `level` can start; says why in the log when not.
  bool CanStart(int level);
  void FillSlots();
  void ShowSoundsprite();
  void ShowInterstitial();
};

}  // namespace sw

#include "menus/Buttons.h"

#include <algorithm>

#include "ads/AdControl.h"
#include "flow/Manage.h"
#include "flow/Rules.h"
#include "flow/Vocabulary.h"
#include "menus/Menu.h"
#include "menus/MenuSlots.h"
#include "menus/Records.h"
#include "menus/Refusal.h"
#include "menus/SettingsMenu.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"

namespace sw {

void Buttons::Start() {
  World& world = GetWorld();
  manage = FindManage(world);
  clickAudio = world.FindComponent<AudioSource>(vocab::name::Bulletaudio);
  if (Checksoundsprites) {
    if (Soundsprite) soundImage = Soundsprite->GetRef<Image>();
    ShowSoundsprite();
  }
  if (Mymenu) {
    menu = Mymenu->GetRef<sw::Menu>();
    if (Ckeckplayers && menu) menu->ShowSelectplayer();
  }
  if (Ckeckmylock) CheckLocks();
}

void Buttons::Update() {
  if (!soundImage || !manage) return;
  if (const sw::Sprite& shown = Sprite[manage->Sound == 0 ? 0 : 1]; soundImage->sprite != shown)
    soundImage->sprite = shown;
}

void Buttons::Click() {
  if (manage->Sound == 0 && clickAudio) clickAudio->Play();
}

void Buttons::ShowInterstitial() {
  if (AdControl::control) AdControl::control->showZorbixAd();
}

void Buttons::Playbutton() {
  Click();
  const int level = std::clamp(manage->Lock, 1, rules::kLevels);
  if (!CanStart(level)) {
    // The menu stays and says which level is damaged, at every press.
    if (Notice) Notice->SetActive(true);
    if (Refusal* no = Object().Get<Refusal>()) no->Play();
    return;
  }
  manage->Level = level;
  if (manage->HoldStart && manage->HoldStart()) return;
  GetWorld().LoadScene(vocab::scene::Play);
}

bool Buttons::CanStart(int level) {
  std::string why;
  if (Startable(*manage, level, why)) return true;
  manage->RefuseStart(why);
  return false;
}

void Buttons::FillSlots() {
  World& world = GetWorld();
  auto& items = manage->Items;
  namespace slot = rules::slot;
  items[slot::Sound] = world.Find(vocab::name::SoundButton);
  items[slot::Exit] = world.Find(vocab::name::ExitButton);
  items[slot::SelectPlayer] = world.Find(vocab::name::SelectPlayerButton);
  items[slot::Levels] = world.Find(vocab::name::LevelsButton);
  items[slot::Panel] = Mymenu;
  items[slot::Play] = world.Find(vocab::name::Playbutton);
}

void Buttons::Levelsbutton() {
  Click();
  FillSlots();
  manage->Showlevelsmenu();
}

void Buttons::Selectplsyersbutton() {
  Click();
  FillSlots();
  manage->Playersmenu();
}

void Buttons::Exitplayersmenu() {
  RestoreMainMenu(*manage);
  Click();
}

void Buttons::Recordsbutton() {
  // The main menu's buttons go and the panel in `Mymenu` comes, as for the level grid.
  Levelsbutton();
  if (Records* records = Mymenu ? Mymenu->Get<Records>() : nullptr) records->Show();
}

void Buttons::Exitrecordsmenu() {
  RestoreMainMenu(*manage);
  Click();
}

void Buttons::Settingsbutton() {
  Levelsbutton();  // its panel is the one in `Mymenu`
}

void Buttons::Pausesettings() {
  Click();
  const ObjectRef settings = manage->Showsettingsmenu();
  if (SettingsMenu* panel = settings ? settings->Get<SettingsMenu>() : nullptr)
    panel->under = Mymenu;
  if (Mymenu) Mymenu->SetActive(false);  // still paused, under the settings
}

void Buttons::Exitsettingsmenu() {
  Click();
  const SettingsMenu* panel = Mymenu ? Mymenu->Get<SettingsMenu>() : nullptr;
  if (!panel || !panel->under) {
    RestoreMainMenu(*manage);
    return;
  }
  panel->under->SetActive(true);
  GetWorld().Remove(Mymenu);
}

void Buttons::Soundbutton() {
  if (clickAudio) clickAudio->Play();  // the switch always clicks
  manage->Sound += 1;
  if (manage->Sound > 1) manage->Sound = 0;
  ShowSoundsprite();
}

void Buttons::ShowSoundsprite() {
  const Ref<AudioSource> music = GetWorld().FindComponent<AudioSource>(vocab::name::Menuaudio);
  if (manage->Sound == 0) {
    if (soundImage) soundImage->sprite = Sprite[0];
    if (music) music->Play();
  } else if (manage->Sound == 1) {
    if (soundImage) soundImage->sprite = Sprite[1];
    if (music) music->Stop();
  }
}

void Buttons::Exitgame() {
  Click();
  GetWorld().Quit();
}

void Buttons::Selectplayer() {
  Click();
  // Ship 1 is free. A ship shown unlocked whose purchase a save undid (another running copy
  // had spent the gems) is for sale again.
  const std::int32_t* unlock = UnlockField(*manage, Playernumber);
  const bool owned = !unlock || *unlock == 1;
  if (!Lock && owned) {
    manage->Player = Playernumber;
    manage->Saveplayer();
    if (menu) menu->ShowSelectplayer();
    return;
  }
  Click();
  if (manage->Gem < Gem) return;  // not enough gems: nothing but the click
  manage->Gem -= Gem;
  manage->Savegem();
  if (menu) menu->ShowGem();
  if (std::int32_t* bought = UnlockField(*manage, Playernumber)) *bought = 1;
  manage->Player = Playernumber;
  if (menu) menu->ShowSelectplayer();
  manage->Saveplayers();
  // A purchase selects the ship for this run only: the stored choice is still the last one
  // chosen from the ships already owned.
  CheckLocks();
}

void Buttons::CheckLocks() {
  const std::int32_t* unlock = UnlockField(*manage, Playernumber);
  const bool unlocked = unlock && *unlock == 1;
  if (unlocked && Lock) {
    GetWorld().Remove(Lock);
    Lock.Reset();  // reads as absent from now on, not only after the frame
  }
}

void Buttons::Pausebutton() {
  if (manage->End) return;
  Click();
  manage->Items[rules::slot::Pause] = Self();
  manage->Pausebutton();
}

void Buttons::Resumegame() {
  Click();
  manage->RunAtPace();
  if (GameObject* pause = manage->Items[rules::slot::Pause].Get()) pause->SetActive(true);
  GetWorld().Remove(Mymenu);
}

void Buttons::Exitpausemenu() {
  Resumegame();
}

void Buttons::Nextlevelbutton() {
  Click();
  // The panel offers no next level that cannot start; this holds if it is pressed anyway.
  if (!CanStart(manage->Level + 1)) return;
  manage->Level += 1;
  ShowInterstitial();
  GetWorld().LoadScene(GetWorld().ActiveScene());
}

void Buttons::Againbutton() {
  Click();
  if (!CanStart(manage->Level)) return;
  manage->Giveup();
  GetWorld().SetTimeScale(manage->Pace);
  ShowInterstitial();
  GetWorld().LoadScene(GetWorld().ActiveScene());
}

void Buttons::Continuebutton() {
  Click();
  // The panel offers it once; this holds if it is pressed again in the frame it goes.
  if (!manage->End || !manage->CanContinue()) return;
  manage->Continuegame();
  GetWorld().Remove(Mymenu);
}

void Buttons::Homebutton() {
  Click();
  manage->Giveup();
  GetWorld().SetTimeScale(1);
  if (AdControl::control) {
    AdControl::control->showZorbixAd();
    if (AdControl::control->bannerView) AdControl::control->bannerView->Show();
  }
  GetWorld().LoadScene(vocab::scene::Menu);
}

}  // namespace sw

#include "menus/Levelsbutton.h"

#include <string>

#include "ads/AdControl.h"
#include "flow/Manage.h"
#include "flow/Vocabulary.h"
#include "menus/MenuSlots.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/World.h"

namespace sw {

void Levelsbutton::Start() {
  World& world = GetWorld();
  manage = FindManage(world);
  clickAudio = world.FindComponent<AudioSource>(vocab::name::Bulletaudio);
  // A level that cannot start keeps its lock, however far the player has come.
  std::string why;
  if (manage->Lock >= Buttonnumber && Lock && Startable(*manage, Buttonnumber, why))
    world.Remove(Lock);
}

void Levelsbutton::Click() {
  World& world = GetWorld();
  world.GetLog().Debug("Manage.Lock:" + std::to_string(manage->Lock));
  world.GetLog().Debug("Buttonnumber:" + std::to_string(Buttonnumber));
  if (manage->Sound == 0 && clickAudio) clickAudio->Play();
  if (manage->Lock < Buttonnumber) {
    // Without the stored progress the levels won are not known: the lock may be the player's
    // own, or only for want of it.
    if (const std::string& unread = world.GetSettings().Unread(); !unread.empty())
      manage->RefuseStart("level " + std::to_string(Buttonnumber) +
                          " cannot be played: it is locked, as the levels won are not known (" +
                          unread + ")");
    return;
  }
  if (std::string why; !Startable(*manage, Buttonnumber, why)) {
    manage->RefuseStart(why);
    return;
  }
  manage->Level = Buttonnumber;
  if (manage->HoldStart && manage->HoldStart()) return;
  world.LoadScene(vocab::scene::Play);
}

void Levelsbutton::Exitlevelsmenu() {
  RestoreMainMenu(*manage);
}

void Levelsbutton::HideBannerAd() {
  if (AdControl::control && AdControl::control->bannerView) AdControl::control->bannerView->Hide();
}

void Levelsbutton::LoadIntertitialAds() {}

}  // namespace sw

#include "audio/Soundtrack.h"

#include "bosses/BossLifeBar.h"
#include "flow/Manage.h"
#include "flow/Vocabulary.h"
#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/World.h"

namespace sw {

void Soundtrack::Start() {
  World& world = GetWorld();
  manage_ = FindManage(world);
  bossBar_ = world.FindComponent<BossLifeBar>("Boss bar");
  if (manage_) sound_ = manage_->Sound;
}

void Soundtrack::Silence() {
  for (const Ref<AudioSource>& music : {level, boss})
    if (music) music->Stop();
}

void Soundtrack::Play(const Ref<AudioSource>& music) {
  // Played only while the sound is on; stopping is always allowed.
  if (music && manage_ && manage_->Sound == 0) music->Play();
}

// The quiet loop comes in once the cue has had its time, and follows the sound switch after.
void Soundtrack::FollowRest() {
  if (!rest) return;
  if (manage_->Sound != 0) {
    if (rest->IsPlaying()) rest->Stop();
  } else if (!rest->IsPlaying() && GetWorld().RealSeconds() >= restAt_) {
    rest->Play();
  }
}

void Soundtrack::Update() {
  if (!manage_) return;
  if (part_ == Part::Over) {
    // A continue takes the level up again, and the music it was lost in starts over.
    if (!lostIn_ || manage_->End || GetWorld().Find(vocab::name::Winmenu)) {
      FollowRest();
      return;
    }
    if (lose) lose->Stop();
    if (rest) rest->Stop();
    part_ = *lostIn_;
    lostIn_.reset();
    Play(part_ == Part::Boss ? boss : level);
    sound_ = manage_->Sound;  // what the switch said meanwhile is heard in that Play
    return;
  }
  World& world = GetWorld();
  const bool won = static_cast<bool>(world.Find(vocab::name::Winmenu));
  if (manage_->End || won) {
    Silence();
    Play(won ? win : lose);
    // Real time: the lose panel stops the game's clock.
    restAt_ = world.RealSeconds() + (won ? winSeconds : loseSeconds);
    if (!won) lostIn_ = part_;
    part_ = Part::Over;
    return;
  }
  if (manage_->Sound != sound_) {
    sound_ = manage_->Sound;
    if (sound_ != 0)
      Silence();
    else
      Play(part_ == Part::Boss ? boss : level);
  }
  if (part_ == Part::Level && bossBar_ && bossBar_->BossArrived()) {
    if (level) level->Stop();
    Play(boss);
    part_ = Part::Boss;
  }
}

}  // namespace sw

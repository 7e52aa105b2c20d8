#include "audio/Soundtrack.h"

#include "bosses/BossLifeBar.h"
#include "flow/Manage.h"
#include "flow/Vocabulary.h"
#include "platform/Audio.h"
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

void Soundtrack::Update() {
  if (!manage_ || part_ == Part::Over) return;
  World& world = GetWorld();
  const bool won = static_cast<bool>(world.Find(vocab::name::Winmenu));
  if (manage_->End || won) {
    Silence();
    Play(won ? win : lose);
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

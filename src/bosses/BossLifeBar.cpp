#include "bosses/BossLifeBar.h"

#include <cctype>

#include "bosses/Boss1.h"
#include "bosses/Boss2.h"
#include "bosses/Boss3.h"
#include "flow/Manage.h"
#include "flow/Rules.h"
#include "flow/Vocabulary.h"
#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"
#include "platform/World.h"

namespace sw {
namespace {

// Just above the firing height: the bar shows as the boss comes into view, a little before it
// attacks.
constexpr float kInView = rules::field::kFiringHeight + 1.5f;

}  // namespace

std::string BossCaption(std::string_view name) {
  std::string text(name);
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::optional<float> BossLifeLeft(const GameObject& o) {
  if (const auto* b = o.Get<Boss1>()) return b->LifeLeft();
  if (const auto* b = o.Get<Boss2>()) return b->LifeLeft();
  if (const auto* b = o.Get<Boss3>()) return b->LifeLeft();
  return std::nullopt;
}

std::optional<float> BossLifeBar::LifeLeft(const GameObject& o) {
  if (const auto* b = boss1_.Get(o)) return b->LifeLeft();
  if (const auto* b = boss2_.Get(o)) return b->LifeLeft();
  if (const auto* b = boss3_.Get(o)) return b->LifeLeft();
  return std::nullopt;
}

void BossLifeBar::Start() {
  manage = FindManage(GetWorld());
}

void BossLifeBar::Update() {
  ObjectRef shown;
  float life = 0;
  static const Tag enemy = Tag::Of(vocab::tag::Enemy);
  GetWorld().ForEachWithTag(enemy, [&](GameObject& o) {
    if (shown) return;  // the first in view
    const std::optional<float> left = LifeLeft(o);
    if (!left || o.transform.Position().y > kInView) return;
    shown = o.Ref();
    life = *left;
  });
  if (Group) Group->SetActive(static_cast<bool>(shown));
  if (!shown) return;
  if (Bar) Bar->value = life;
  if (Caption) Caption->text = BossCaption(shown->Name());
  if (shown != announced) {
    announced = shown;  // also with the sound off: switching it on later does not replay it
    arrived_ = true;
    if (manage && manage->Sound == 0 && Alarm) Alarm->Play();
  }
}

}  // namespace sw

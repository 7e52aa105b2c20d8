/*
 * Fills a panel's lines from the manager's state and moves its buttons to fit. Start writes the
 * level, score, star and wave lines once, mostly from the manager's Result; Update then watches
 * only the gem balance, through shownGem, and calls ShowGem when it changes. ShowSelectplayer sets
 * the ship markers and price tags and finds the manager itself, so it does not depend on Start
 * having run. Parts left unset are skipped, so one type can serve panels with different contents.
 */
#include "menus/Menu.h"

#include <string>

#include "flow/Entry.h"
#include "flow/Manage.h"
#include "flow/Rules.h"
#include "flow/Vocabulary.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "progress/Stars.h"

namespace sw {
namespace {

constexpr Color kStarEarned{1.0f, 0.9f, 0.62f, 1};   // the stars' own gold, softer
constexpr Color kStarMissed{0.6f, 0.66f, 0.78f, 0.8f};

// Puts one control where another is, in its look too: a button's place is the rectangle of its
// controls.
void MoveControl(GameObject& from, GameObject& to) {
  const Button* target = to.Get<Button>();
  if (!target) return;
  const UiRect place = target->rect;
  if (auto* b = from.Get<Button>()) b->rect = place;
  if (auto* i = from.Get<Image>()) {
    i->rect = place;
    if (const auto* look = to.Get<Image>()) i->sprite = look->sprite;
  }
  // The words take the target's place but keep their own layer, so their order among the other
  // controls stays as it was set.
  if (auto* t = from.Get<Text>())
    t->rect = UiRect{place.anchor, place.offset, place.size, t->rect.layer};
  from.transform.SetPosition(to.transform.Position());
}

}  // namespace

void Menu::Start() {
  World& world = GetWorld();
  manage = FindManage(world);
  GetTransform().SetParent(world.Find(vocab::name::Canvas), false);
  GetTransform().SetLocalScale({1, 1});
  if (Levelcomplete) Levelcomplete->text = "Level " + std::to_string(manage->Level) + " complete";
  if (Levelscore) Levelscore->text = "Score : " + std::to_string(manage->Score);
  ShowGem();
  const LevelResult& result = manage->Result;
  if (Starsearned) Starsearned->sprite = "ui-stars-" + std::to_string(result.stars);
  if (Newbest) Newbest->SetActive(result.newBest);
  if (Assistsused) Assistsused->text = AssistLine(result.assists);
  const auto lines = progress::StarLines(result);
  for (std::size_t i = 0; i < Starlines.size() && i < lines.size(); ++i)
    if (Starlines[i]) {
      Starlines[i]->text = lines[i].text;
      Starlines[i]->color = lines[i].earned ? kStarEarned : kStarMissed;
    }
  if (Wavereached) {
    Wavereached->text = WaveLine(result.counts);
    if (Wavereached->text.empty()) Wavereached->Object().SetActive(false);
  }
  std::string why;
  // At the last level the first test settles it, so Startable is not asked about a level past
  // rules::kLevels.
  const bool noNext =
      manage->Level >= rules::kLevels || !Startable(*manage, manage->Level + 1, why);
  // The move comes before the removal, as MoveControl reads the rectangle, sprite and position
  // from the Next button.
  if (noNext && Nextlevelbutton && Againbutton) {
    MoveControl(*Againbutton, *Nextlevelbutton);
    world.Remove(Nextlevelbutton);
  }
}

void Menu::Update() {
  if (manage && manage->Gem != shownGem) ShowGem();
}

void Menu::ShowGem() {
  if (!manage) manage = FindManage(GetWorld());  // a panel may be asked before its first frame
  shownGem = manage->Gem;
  if (Gemscore) Gemscore->text = "Gem Score : " + std::to_string(manage->Gem);
}

void Menu::ShowSelectplayer() {
  manage = FindManage(GetWorld());
  const int player = manage->Player;
  // Slots count from 0 and ships from 1: with ship 3 selected, slot 2 is shown and the others are
  // hidden. A number out of range leaves the markers as they are.
  if (player >= 1 && player <= rules::kShips)
    for (std::size_t k = 0; k < Selects.size() && k < rules::kShips; ++k)
      if (Selects[k]) Selects[k]->SetActive(static_cast<int>(k) == player - 1);
  for (int ship = 2; ship <= rules::kShips; ++ship)
    if (*UnlockField(*manage, ship) == 1)
      if (const ObjectRef* tag = Entry(Gems, ship); tag && *tag) GetWorld().Remove(*tag);
}

}  // namespace sw

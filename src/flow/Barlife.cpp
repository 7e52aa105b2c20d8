/*
 * Resets the life and score held by the manager and draws them on request, while the level caption
 * rewrites its text every frame.
 */
#include "flow/Barlife.h"

#include <string>

#include "flow/Manage.h"
#include "flow/Vocabulary.h"
#include "platform/GameObject.h"
#include "platform/World.h"

namespace sw {

void Barlife::Start() {
  manage = FindManage(GetWorld());
  Myslider = Object().GetRef<Slider>();
  // The manager outlives the scene, so the last level's values must go before the first draw.
  manage->Life = 300;
  manage->Score = 0;
  Showbarlife();
  ShowScore();
}

void Barlife::Showbarlife() {
  if (Myslider) Myslider->value = manage->Life / 300.0f;
}

void Barlife::ShowScore() {
  if (Scorelevel) Scorelevel->text = "SCORE : " + std::to_string(manage->Score);
}

void getLevelText::Start() { manage = FindManage(GetWorld()); }

void getLevelText::Update() {
  if (Text* label = Object().Get<Text>()) label->text = "LEVEL " + std::to_string(manage->Level);
}

}  // namespace sw

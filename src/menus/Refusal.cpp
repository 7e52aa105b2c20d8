/*
 * Shakes and reddens the target for kFrames frames, then puts it back where it stood. Play records
 * the resting offsets and colours; Update works each offset out from them and the age in frames,
 * so errors don't add up. The sound is looked up in Start, so a Play before it is silent.
 */
#include "menus/Refusal.h"

#include <cmath>

#include "flow/Manage.h"
#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Trig.h"
#include "platform/Ui.h"
#include "platform/World.h"

namespace sw {
namespace {

// A third of a second, counted in frames so that it plays even while the game is paused.
constexpr std::uint64_t kFrames = 20;
constexpr float kAmplitude = 14;  // reference pixels
constexpr Color kRefused{1, 0.35f, 0.4f, 1};

}  // namespace

void Refusal::Start() {
  manage = FindManage(GetWorld());
  sound = Object().GetRef<AudioSource>();
}

void Refusal::Play() {
  GameObject* t = target.Get();
  if (!t) return;
  // A second Play during a shake restarts only the count and the sound: saving again would take
  // the shaken offset and the red as the resting state.
  if (!playing) {
    if (const auto* i = t->Get<Image>()) image = {i->rect.offset.x, i->color};
    if (const auto* x = t->Get<Text>()) text = {x->rect.offset.x, x->color};
  }
  playing = true;
  startFrame = GetWorld().FrameCount();
  if (manage && manage->Sound == 0 && sound) sound->Play();
}

void Refusal::Update() {
  if (!playing) return;
  GameObject* t = target.Get();
  if (!t) {
    playing = false;
    return;
  }
  const std::uint64_t age = GetWorld().FrameCount() - startFrame;
  const bool done = age >= kFrames;
  // Fades evenly from 1: at age 5 it is 0.75, a swing of at most 10.5 pixels. At the end it is 0,
  // which lands exactly on the resting offset.
  const float k = done ? 0 : 1 - static_cast<float>(age) / kFrames;
  const float dx = kAmplitude * k * Sin(static_cast<float>(age) * 1.9f);
  if (auto* i = t->Get<Image>()) {
    i->rect.offset.x = image.x + dx;
    i->color = done ? image.color : kRefused;
  }
  if (auto* x = t->Get<Text>()) {
    x->rect.offset.x = text.x + dx;
    x->color = done ? text.color : kRefused;
  }
  if (done) playing = false;
}

}  // namespace sw

#include "input/Flight.h"

#include <algorithm>
#include <cmath>

#include "flow/Manage.h"
#include "flow/Rules.h"
#include "platform/GameObject.h"
#include "platform/Sprite.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "player/Move.h"
#include "player/Player.h"

namespace sw {
namespace {

constexpr float kBankAt = 0.5f;  // of full sideways speed

constexpr KeySet kFlyLeft{Key::Left, Key::A, Key::PadLeft};
constexpr KeySet kFlyRight{Key::Right, Key::D, Key::PadRight};
constexpr KeySet kFlyUp{Key::Up, Key::W, Key::PadUp};
constexpr KeySet kFlyDown{Key::Down, Key::S, Key::PadDown};
constexpr KeySet kFlySlow{Key::LeftShift, Key::RightShift};

// One step towards the edge, never past it; a ship already beyond it (a finger may take it
// there) comes back at its own pace instead of jumping.
float StepWithin(float at, float step, float low, float high) {
  return std::clamp(at + step, std::min(low, at), std::max(high, at));
}

}  // namespace

Vec2 Flight::Wanted(const InputFrame& input) {
  Vec2 way;
  if (input.AnyHeld(kFlyLeft)) way.x -= 1;
  if (input.AnyHeld(kFlyRight)) way.x += 1;
  if (input.AnyHeld(kFlyUp)) way.y += 1;
  if (input.AnyHeld(kFlyDown)) way.y -= 1;
  if (way != Vec2{}) return way * (1 / Length(way));

  // A stick's tilt past the dead zone, stretched back over the whole range; its corners reach
  // past 1, which is full speed all the same.
  Vec2 stick;
  for (const PadState& pad : input.pads) {
    const Vec2 tilt{pad.axes[static_cast<std::size_t>(PadAxis::LeftX)],
                    -pad.axes[static_cast<std::size_t>(PadAxis::LeftY)]};
    if (Length(tilt) > Length(stick)) stick = tilt;
  }
  const float tilt = Length(stick);
  if (tilt <= kDeadZone) return {};
  return stick * (std::min((tilt - kDeadZone) / (1 - kDeadZone), 1.0f) / tilt);
}

void Flight::Start() {
  manage = FindManage(GetWorld());
  player = Object().GetRef<Player>();
}

float Flight::FingerLift() const {
  return prefs::FingerLift(GetWorld().GetSettings());
}

float Flight::FullSpeed() const {
  return player ? kSpeedPerRate * player->Speed : 0;
}

void Flight::Update() {
  World& world = GetWorld();
  const InputFrame& input = world.CurrentInput();
  const Vec2 way = Wanted(input);
  const bool started = way != Vec2{} && !asked;
  asked = way != Vec2{};
  if (!asked || !manage || manage->Moveup || !manage->Targetposition ||
      world.TimeScale() != manage->Pace)
    return;
  if (manage->Move) {  // a finger steers
    if (!started) return;
    if (Move* touch = manage->Targetposition->Get<Move>()) touch->Yield();
    if (manage->Move) return;
  }
  const float speed = FullSpeed() * (input.AnyHeld(kFlySlow) ? kSlow : 1);
  const Vec2 step = way * (speed * DeltaTime());
  Transform& t = GetTransform();
  const Vec3 p = t.Position();
  namespace field = rules::field;
  // Over the field as a finger holds it there, but short of the top, where its shots would
  // leave as they were fired and a level could never be won.
  t.SetPosition(
      {StepWithin(p.x, step.x, field::kLeft, field::kRight),
       StepWithin(p.y, step.y, field::kBottomEdge + FingerLift(), field::kShotTop - kUnderShotLine),
       p.z});
  Bank(way.x);
}

// As the ship banks after a finger: the banking picture, mirrored when flying to the right.
void Flight::Bank(float across) {
  if (!player) return;
  const bool banking = std::abs(across) >= kBankAt;
  if (Ref<SpriteRenderer> sprite = Object().GetRef<SpriteRenderer>())
    sprite->sprite = player->Playersprite[banking ? 1 : 0];
  GetTransform().SetLocalScale({banking && across > 0 ? -1.0f : 1.0f, 1});
}

}  // namespace sw

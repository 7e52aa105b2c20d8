#include "menus/FocusKeys.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/World.h"

namespace sw {
namespace {

using Way = FocusKeys::Way;

struct Keyed {
  Key key;
  Way way;
};
// WASD fly the ship and stay out of the menus: a letter may yet name something else there.
constexpr Keyed kWays[] = {{Key::Up, Way::Up},        {Key::Down, Way::Down},
                           {Key::Left, Way::Left},    {Key::Right, Way::Right},
                           {Key::PadUp, Way::Up},     {Key::PadDown, Way::Down},
                           {Key::PadLeft, Way::Left}, {Key::PadRight, Way::Right}};
constexpr KeySet kConfirm{Key::Return, Key::KeypadEnter, Key::Space, Key::PadA};
// Keys that say a player is at the keyboard, beside the ways, the confirm keys and every pad
// button; they do nothing here (Escape and B go back through the Shortcuts).
constexpr KeySet kKeyboard{Key::Escape, Key::P, Key::W, Key::A, Key::S, Key::D};

bool PadButtonPressed(const InputFrame& input) {
  return std::any_of(input.keys.begin(), input.keys.end(), IsPadKey);
}

// Covers the whole screen: a panel's own backdrop, which takes every press beneath it.
bool Covers(const ScreenBox& box, Vec2 screen) {
  return box.x <= 0 && box.y <= 0 && box.x + box.w >= screen.x && box.y + box.h >= screen.y;
}

}  // namespace

FocusKeys::Screen FocusKeys::Reachable(const World& world) {
  const Vec2 size = world.ScreenSize();
  struct Found {
    Stop stop;
    int layer;
    std::size_t made;  // creation order: later lies on top within a layer
  };
  std::vector<Found> found;
  Screen screen;
  int coverLayer = 0;
  std::size_t coverMade = 0;
  std::size_t made = 0;
  for (const ObjectRef& ref : world.Objects()) {
    GameObject& o = *ref;
    ++made;
    if (!o.ActiveInHierarchy() || o.Removing()) continue;
    for (const auto& c : o.Components()) {
      auto* b = dynamic_cast<Button*>(c.get());
      if (!b || !b->Started()) continue;
      const ScreenBox box = Place(b->rect, world.Area());
      if (!b->onClick) {
        // Presses go to the highest layer first, then to the last made.
        if (Covers(box, size) && (!screen.covered || b->rect.layer > coverLayer ||
                                  (b->rect.layer == coverLayer && made > coverMade))) {
          screen.covered = true;
          screen.cover = ref;
          coverLayer = b->rect.layer;
          coverMade = made;
        }
        continue;
      }
      if (b->interactable) found.push_back({{Ref<Button>(ref, b), box, 0}, b->rect.layer, made});
    }
  }
  if (screen.covered)
    std::erase_if(found, [&](const Found& f) {
      return f.layer < coverLayer || (f.layer == coverLayer && f.made < coverMade);
    });

  // Rows from the top: a button sits in a row when its middle lies within half the height of
  // the row's first (the smaller of the two), so a row of small buttons beside a big one holds.
  std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    return a.stop.box.Centre().y < b.stop.box.Centre().y;
  });
  int row = -1;
  const Found* first = nullptr;
  for (Found& f : found) {
    if (!first || std::abs(f.stop.box.Centre().y - first->stop.box.Centre().y) >
                      std::min(f.stop.box.h, first->stop.box.h) / 2) {
      ++row;
      first = &f;
    }
    f.stop.row = row;
  }
  std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    if (a.stop.row != b.stop.row) return a.stop.row < b.stop.row;
    return a.stop.box.Centre().x < b.stop.box.Centre().x;
  });
  screen.stops.reserve(found.size());
  for (Found& f : found) screen.stops.push_back(std::move(f.stop));
  return screen;
}

std::size_t FocusKeys::Next(const std::vector<Stop>& stops, std::size_t from, Way way) {
  if (from >= stops.size()) return from;
  switch (way) {
    case Way::Left:
      return from > 0 ? from - 1 : from;
    case Way::Right:
      return from + 1 < stops.size() ? from + 1 : from;
    case Way::Up:
    case Way::Down: {
      const int row = stops[from].row + (way == Way::Up ? -1 : 1);
      const float x = stops[from].box.Centre().x;
      std::size_t best = from;
      float nearest = 0;
      for (std::size_t i = 0; i < stops.size(); ++i) {
        if (stops[i].row != row) continue;
        const float d = std::abs(stops[i].box.Centre().x - x);
        if (best == from || d < nearest) {  // a tie goes to the left, the first in the row
          best = i;
          nearest = d;
        }
      }
      return best;
    }
    case Way::None:
      break;
  }
  return from;
}

FocusKeys::Way FocusKeys::Held(const InputFrame& input) {
  for (const Keyed& k : kWays)
    if (input.KeyHeld(k.key)) return k.way;
  Way way = Way::None;
  float furthest = kStickDeadZone;
  for (const PadState& pad : input.pads) {
    const float x = pad.axes[static_cast<std::size_t>(PadAxis::LeftX)];
    const float y = pad.axes[static_cast<std::size_t>(PadAxis::LeftY)];  // down
    if (std::abs(x) > furthest) {
      furthest = std::abs(x);
      way = x < 0 ? Way::Left : Way::Right;
    }
    if (std::abs(y) > furthest) {
      furthest = std::abs(y);
      way = y < 0 ? Way::Up : Way::Down;
    }
  }
  return way;
}

FocusKeys::Way FocusKeys::Pressed(const InputFrame& input) {
  for (const Key key : input.keys)
    for (const Keyed& k : kWays)
      if (key == k.key) return k.way;
  return Way::None;
}

FocusKeys::Carried FocusKeys::Carry(std::uint64_t now) const {
  return {shown, holding, blocked, nextStep > now ? nextStep - now : 0};
}

void FocusKeys::Resume(const Carried& carried, std::uint64_t now) {
  shown = carried.shown;
  holding = carried.holding;
  blocked = carried.blocked;
  nextStep = now + carried.stepIn;
  // The buttons it knew went with their scene.
  focused.Reset();
  screenLast.Reset();
  panelLast.clear();
}

void FocusKeys::Start() {
  FocusFrame& look = GetWorld().KeyFocus();
  look.sprite = frame;
  look.slice = slice;
  look.margin = margin;
}

FocusKeys::Way FocusKeys::Step(Way pressed, Way held, std::uint64_t now) {
  if (pressed != Way::None) {
    holding = held;
    blocked = false;
    nextStep = now + kRepeatDelay;
    return pressed;
  }
  if (held == Way::None) {
    holding = Way::None;
    return Way::None;
  }
  if (held != holding) {  // a stick pushed, or another arrow held over the first
    holding = held;
    blocked = false;
    nextStep = now + kRepeatDelay;
    return held;
  }
  if (blocked || now < nextStep) return Way::None;
  nextStep = now + kRepeatEvery;
  return held;
}

// Keeps the focus where it is while its button stays reachable; else it goes where it last was
// on this screen, or to the screen's first button.
void FocusKeys::Settle(const Screen& screen) {
  auto reachable = [&](const Ref<Button>& b) {
    return b && std::any_of(screen.stops.begin(), screen.stops.end(),
                            [&](const Stop& s) { return s.button.Get() == b.Get(); });
  };
  if (reachable(focused)) return;
  Ref<Button> last = screenLast;
  if (screen.covered) {
    last.Reset();
    for (const auto& [panel, button] : panelLast)
      if (panel == screen.cover) last = button;
  }
  focused = reachable(last) ? last : screen.stops.front().button;
}

void FocusKeys::Remember(const Screen& screen) {
  if (!screen.covered) {
    screenLast = focused;
    return;
  }
  std::erase_if(panelLast, [](const auto& entry) { return !entry.first; });
  for (auto& [panel, button] : panelLast)
    if (panel == screen.cover) {
      button = focused;
      return;
    }
  panelLast.emplace_back(screen.cover, focused);
}

void FocusKeys::Hide() {
  FocusFrame& look = GetWorld().KeyFocus();
  if (look.button) look.button.Reset();
}

void FocusKeys::Update() {
  World& world = GetWorld();
  const InputFrame& input = world.CurrentInput();
  const Way held = Held(input), pressed = Pressed(input);
  const bool confirm = input.keys.HasAny(kConfirm);
  const bool used = pressed != Way::None || confirm || input.keys.HasAny(kKeyboard) ||
                    PadButtonPressed(input) || (held != Way::None && held != holding);
  const bool pointer =
      std::any_of(input.pointer.begin(), input.pointer.end(),
                  [](const PointerEvent& e) { return e.kind == PointerEvent::Kind::Down; });
  if (pointer) shown = false;  // the pointer leads again
  const bool showing = !shown && used && !pointer;
  if (showing) shown = true;
  auto idle = [&] {
    holding = held;
    blocked = true;
    Hide();
  };
  if (!shown) return idle();  // most frames: nothing to look up

  const Screen screen = Reachable(world);
  const bool flight = !screen.covered && std::find(flightScenes.begin(), flightScenes.end(),
                                                   world.ActiveScene()) != flightScenes.end();
  if (flight || screen.stops.empty()) return idle();
  Settle(screen);
  if (showing) {
    holding = held;  // the key that shows the focus does nothing more, held or not
    blocked = true;
  } else {
    const std::size_t at = static_cast<std::size_t>(
        std::find_if(screen.stops.begin(), screen.stops.end(),
                     [&](const Stop& s) { return s.button.Get() == focused.Get(); }) -
        screen.stops.begin());
    if (const Way way = Step(pressed, held, world.FrameCount()); way != Way::None)
      focused = screen.stops[Next(screen.stops, at, way)].button;
  }
  Remember(screen);
  world.KeyFocus().button = focused;
  if (confirm && !showing) {
    // As a tap's release would: the button's feedback, then its operation.
    Button& b = *focused;
    b.clickedFrame = world.FrameCount();
    b.Click();
  }
}

}  // namespace sw

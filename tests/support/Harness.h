#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/Settings.h"
#include "platform/World.h"

namespace sw::test {

// A world with captured log, memory-only settings and a fixed seed, stepped by hand.
class Harness {
 public:
  Harness() {
    log.Capture(true);
    world.SetScreenSize({1080, 1920});
  }

  // Builds objects as one unit, as a scene or template would be.
  ObjectRef Build(const std::function<ObjectRef(World&)>& build) { return world.Build(build); }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      world.Step(input);
      input.Clear();
    }
  }
  // Steps whole frames covering the given seconds of real time.
  void StepSeconds(double seconds) { Step(static_cast<int>(seconds * 60.0 + 0.5)); }

  // Objects with exactly this name, active or not.
  int CountNamed(std::string_view name) const {
    int n = 0;
    for (const ObjectRef& o : world.Objects()) n += o->Name() == name ? 1 : 0;
    return n;
  }
  std::vector<ObjectRef> Named(std::string_view name) const {
    std::vector<ObjectRef> found;
    for (const ObjectRef& o : world.Objects())
      if (o->Name() == name) found.push_back(o);
    return found;
  }

  void Press(Vec2 screen) { input.pointer.push_back({PointerEvent::Kind::Down, screen}); }
  void MovePointer(Vec2 screen) { input.pointer.push_back({PointerEvent::Kind::Move, screen}); }
  void Lift(Vec2 screen) { input.pointer.push_back({PointerEvent::Kind::Up, screen}); }

  Log log;
  Settings settings{log};
  Random random{1};
  World world{{log, settings, random}};
  InputFrame input;
};

// An object tagged `tag` at `at`, with a box collider of `size` (none when the size is zero):
// the other side of a contact.
inline ObjectRef AddTagged(World& w, const std::string& name, std::string_view tag, Vec3 at,
                           Vec2 size = {1, 1}) {
  ObjectRef o = w.Create(name);
  o->SetTag(tag);
  o->transform.SetPosition(at);
  if (size.x > 0 && size.y > 0) o->Add<BoxCollider>(size);
  return o;
}

// Records every engine callback into a shared journal as "<label>:<event>".
class Probe : public Component {
 public:
  Probe(std::vector<std::string>& journal, std::string label)
      : journal_(&journal), label_(std::move(label)) {}

  void Created() override { Note("created"); }
  void Start() override { Note("start"); }
  void Update() override {
    Note("update");
    if (onUpdate) onUpdate(*this);
  }
  void ContactBegin(const Contact& c) override { Note("begin " + Other(c)); }
  void ContactStay(const Contact& c, float) override { Note("stay " + Other(c)); }
  void ContactEnd(const Contact& c) override { Note("end " + Other(c)); }
  void Drag(const Pointer&) override { Note("drag"); }
  void Release(const Pointer&) override { Note("release"); }

  void Note(const std::string& event) { journal_->push_back(label_ + ":" + event); }
  std::function<void(Probe&)> onUpdate;

 private:
  static std::string Other(const Contact& c) {
    return std::string(c.tag.Name()) + (c.other ? "" : " (gone)");
  }
  std::vector<std::string>* journal_;
  std::string label_;
};

}  // namespace sw::test

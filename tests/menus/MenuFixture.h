#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "content/Scenes.h"
#include "flow/Manage.h"
#include "flow/Vocabulary.h"
#include "platform/Ui.h"
#include "support/Harness.h"

namespace sw::test {

// The real menu after the splash, tapped as a player would; stored keys set straight in the
// harness's settings.
class MenuTest : public ::testing::Test {
 protected:
  MenuTest() {
    h.world.Ads().Configure(ads::Fill::Off, 0);
    RegisterScenes(h.world);
    h.world.OpenScene(vocab::scene::Start);
    h.StepSeconds(3.6);  // the splash
  }

  Manage& M() { return *FindManage(h.world); }

  // The menu again, so that what reads the manager and the keys when it starts reads them anew.
  void ReloadMenu() {
    h.world.LoadScene(vocab::scene::Menu);
    h.Step(2);
  }

  // A press and release on the named button, then one frame more for what it opened to start.
  void Tap(std::string_view name) {
    const Ref<Button> b = h.world.FindComponent<Button>(name);
    ASSERT_TRUE(b) << "no active button " << name;
    const Vec2 at = Place(b->rect, h.world.Area()).Centre();
    h.Press(at);
    h.Lift(at);
    h.Step(2);
  }
  void Escape() {
    h.input.keys.push_back("Escape");
    h.Step();
  }
  std::string TextOf(std::string_view name) {
    const Ref<Text> t = h.world.FindComponent<Text>(name);
    return t ? t->text : "<none>";
  }
  bool Shown(std::string_view name) { return static_cast<bool>(h.world.Find(name)); }

  Harness h;
};

}  // namespace sw::test

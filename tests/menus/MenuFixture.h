#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "content/Scenes.h"
#include "flow/Manage.h"
#include "flow/Vocabulary.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"
#include "support/Harness.h"
#include "support/RealGame.h"

namespace sw::test {

// The real menu after the splash, tapped as a player would; stored keys set straight in the
// harness's settings.
class MenuTest : public ::testing::Test {
 protected:
  MenuTest() {
    OpenPastSplash(h);
  }

  Manage& M() { return *FindManage(h.world); }

  // The menu again, so that what reads the manager and the keys when it starts reads them anew.
  void ReloadMenu() {
    h.world.LoadScene(vocab::scene::Menu);
    h.Step(2);
  }

  // A press and release on the named button, then one frame more for what it opened to start.
  void Tap(std::string_view name) {
    ASSERT_TRUE(TapButton(h, name, 2)) << "no active button " << name;
  }
  void Escape() {
    h.input.keys.Add(Key::Escape);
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

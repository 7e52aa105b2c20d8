// P, a pad's Start and a pad unplugged, in the real scenes.
#include <gtest/gtest.h>

#include "content/Scenes.h"
#include "flow/Manage.h"
#include "flow/Vocabulary.h"
#include "input/PauseKeys.h"
#include "platform/Ui.h"
#include "support/Harness.h"
#include "support/RealGame.h"

namespace sw::test {
namespace {

// Runs each test in a fresh game just past its splash. Input goes into the harness first and the
// next step reads it, so whatever is set before one step arrives in the same frame.
class PauseKeysFlow : public ::testing::Test {
 protected:
  PauseKeysFlow() {
    OpenPastSplash(h);
  }

  void Tap(std::string_view name) {
    ASSERT_TRUE(TapButton(h, name)) << "no active button " << name;
  }
  // A failed ASSERT here leaves only this helper, not the test that called it.
  void Play() {
    Tap(vocab::name::Playbutton);
    h.StepSeconds(3);
    ASSERT_EQ(h.world.ActiveScene(), vocab::scene::Play);
  }
  void Keys(KeyList keys) {
    h.input.keys = std::move(keys);
    h.Step();
  }
  // Needs both the stopped clock and the panel, so EXPECT_FALSE(Paused()) passes when just one of
  // them is missing.
  bool Paused() const { return h.world.TimeScale() == 0 && h.world.Find("Pausemenu"); }

  Harness h;
};

TEST_F(PauseKeysFlow, PAndStartPauseAndResumeAsEscapeDoes) {
  Play();
  for (const Key key : {Key::P, Key::PadStart}) {
    SCOPED_TRACE(KeyName(key));
    Keys({key});
    EXPECT_TRUE(Paused());
    h.StepSeconds(1);
    Keys({key});
    EXPECT_FALSE(Paused());
    EXPECT_EQ(h.world.TimeScale(), 1);
  }
  // With Escape in the same frame it is one press, not a pause undone at once.
  Keys({Key::Escape, Key::P});
  // Two toggles in one frame would end at time scale 1 and fail here.
  EXPECT_TRUE(Paused());
  Keys({Key::P, Key::Escape});
  EXPECT_FALSE(Paused());
}

TEST_F(PauseKeysFlow, APadUnpluggedInPlayPausesAndStaysPaused) {
  Play();
  h.input.padsRemoved = {3};
  h.Step();
  EXPECT_TRUE(Paused());
  h.input.padsRemoved = {4};
  h.Step();
  EXPECT_TRUE(Paused()) << "a second one going does not resume";
  Keys({Key::PadStart});
  EXPECT_FALSE(Paused());
  h.input.padsRemoved = {5};
  h.input.focusLost = true;  // both at once: one pause
  h.Step();
  EXPECT_TRUE(Paused());
}

TEST_F(PauseKeysFlow, NothingOnceTheShipIsLostNorInTheMenu) {
  // Set before Keys, whose step delivers the unplugging and P together.
  h.input.padsRemoved = {1};
  Keys({Key::P});
  EXPECT_EQ(h.world.ActiveScene(), vocab::scene::Menu);
  EXPECT_EQ(h.world.TimeScale(), 1);
  Play();
  // Sets the flag directly, with no loss played out.
  FindManage(h.world)->End = true;
  h.input.padsRemoved = {2};
  Keys({Key::PadStart});
  // Clock and panel are checked apart, since either one alone would be wrong.
  EXPECT_EQ(h.world.TimeScale(), 1);
  EXPECT_FALSE(h.world.Find("Pausemenu"));
}

}  // namespace
}  // namespace sw::test

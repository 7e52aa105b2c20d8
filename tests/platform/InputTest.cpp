/*
 * Feeds key and pad events by hand to HeldInput and HeadlessBackend and checks the InputFrame that
 * comes out. HeldInput lives across frames and remembers what is down, while an InputFrame tells
 * of one frame. Calls that can add a press, a connection or a removal take the frame; key releases
 * and axis moves change only the remembered state. Report comes after a frame's events and writes
 * out what is still held.
 */
#include <gtest/gtest.h>

#include "platform/Input.h"
#include "platform/headless/HeadlessBackend.h"
#include "support/KeyNames.h"

namespace sw::test {
namespace {

using Names = std::vector<std::string>;

TEST(HeldInput, AKeyIsPressedOnceAndHeldUntilItsRelease) {
  HeldInput hold;
  InputFrame first;
  hold.KeyDown("Left", first);
  hold.KeyDown("Left Shift", first);
  hold.Report(first);
  EXPECT_EQ(first.keys, (KeyList{Key::Left, Key::LeftShift}));
  EXPECT_EQ(first.held, (KeyList{Key::Left, Key::LeftShift}));

  InputFrame second;
  hold.KeyUp("Left");
  hold.Report(second);
  EXPECT_TRUE(second.keys.empty()) << "a press is reported in its own frame only";
  EXPECT_EQ(second.held, KeyList{Key::LeftShift});
  EXPECT_TRUE(second.KeyHeld(Key::LeftShift));
  EXPECT_FALSE(second.KeyHeld(Key::Left));

  InputFrame third;
  // Left Shift is still down here, so an empty list shows that keys are let go without a KeyUp of
  // their own.
  hold.ReleaseKeys();
  hold.Report(third);
  EXPECT_TRUE(third.held.empty());
}

// The keyboard's own names, as SDL gives them on any layout, become names a replay can keep.
TEST(HeldInput, EveryKeyboardNameIsKeptPlain) {
  // Forty letters are too long to be kept as they are, so they turn to hex as well, cut to the
  // first kKeyNameMax bytes: one "41" for each 'A'.
  std::string longKept = "Key-";
  for (std::size_t i = 0; i < kKeyNameMax; ++i) longKept += "41";
  // A name that cannot stay plain becomes "Key-" and two upper-case hex digits per byte, so a tab
  // gives "Key-09" and an empty name the bare prefix.
  const struct {
    std::string given;
    std::string kept;
  } cases[] = {
      {"Down", "Down"},
      {"Left Shift", "Left Shift"},
      {"\xc3\x96", "Key-C396"},  // a German keyboard's letter key, in UTF-8
      {"", "Key-"},               // a key SDL has no name for
      {"\t", "Key-09"},
      {std::string(40, 'A'), longKept},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    HeldInput hold;
    InputFrame down;
    hold.KeyDown(c.given, down);
    hold.Report(down);
    EXPECT_EQ(NamesOf(down.keys), Names{c.kept});
    EXPECT_EQ(NamesOf(down.held), Names{c.kept});
    InputFrame up;
    // The release brings the raw name, not the kept one, so KeyUp has to arrive at the same kept
    // name as KeyDown or the key would stay held.
    hold.KeyUp(c.given);
    hold.Report(up);
    EXPECT_TRUE(up.held.empty()) << "released by the name it was pressed with";
  }
}

TEST(HeldInput, PadsAreKeptApartByInstanceIdAndTheirButtonsAreKeys) {
  HeldInput hold;
  InputFrame f;
  EXPECT_TRUE(hold.PadAdded(4, f));
  EXPECT_TRUE(hold.PadAdded(9, f));
  EXPECT_FALSE(hold.PadAdded(4, f)) << "announced twice, connected once";
  hold.PadButtonChanged(4, PadButton::A, true, f);
  hold.PadButtonChanged(9, PadButton::A, true, f);
  hold.PadButtonChanged(9, PadButton::Up, true, f);
  hold.PadButtonChanged(9, PadButton::Up, true, f);  // no second press without a release
  hold.PadAxisMoved(9, PadAxis::LeftX, 0.5f);
  hold.PadButtonChanged(5, PadButton::B, true, f);  // a pad that is not connected
  hold.Report(f);
  EXPECT_EQ(f.padsAdded, (std::vector<int>{4, 9}));
  // Two pads pressed A, so it is listed twice as a press but once as held; the repeated Up and the
  // B of unconnected pad 5 add nothing.
  EXPECT_EQ(f.keys, (KeyList{Key::PadA, Key::PadA, Key::PadUp}));
  EXPECT_EQ(f.held, (KeyList{Key::PadA, Key::PadUp}));
  ASSERT_EQ(f.pads.size(), 2u);
  EXPECT_EQ(f.pads[0].id, 4);
  // Pads are listed in the order they were connected, so index 1 is the pad with id 9.
  EXPECT_EQ(f.pads[1].axes[static_cast<std::size_t>(PadAxis::LeftX)], 0.5f);
  EXPECT_EQ(f.pads[0].axes[static_cast<std::size_t>(PadAxis::LeftX)], 0);

  // The one holding the d-pad goes: its buttons go with it, the other pad's stay.
  InputFrame g;
  hold.PadRemoved(9, g);
  hold.PadRemoved(9, g);
  hold.Report(g);
  EXPECT_EQ(g.padsRemoved, (std::vector<int>{9}));
  // Both pads held A. Removing pad 9 drops its Up, but A stays held through pad 4.
  EXPECT_EQ(g.held, KeyList{Key::PadA});
  ASSERT_EQ(g.pads.size(), 1u);
  EXPECT_EQ(g.pads[0].id, 4);
}

TEST(PadNames, ScriptNamesKeysAndRawValuesMatchUp) {
  for (std::size_t i = 0; i < kPadButtons; ++i) {
    const auto b = static_cast<PadButton>(i);
    EXPECT_EQ(PadButtonNamed(PadButtonName(b)), b);
    EXPECT_TRUE(IsPadKey(PadKey(b)));
    EXPECT_TRUE(KeyName(PadKey(b)).starts_with("Pad"));
  }
  for (std::size_t i = 0; i < kPadAxes; ++i)
    EXPECT_EQ(PadAxisNamed(PadAxisName(static_cast<PadAxis>(i))), static_cast<PadAxis>(i));
  EXPECT_EQ(PadKey(PadButton::A), Key::PadA);
  EXPECT_EQ(PadKey(PadButton::Start), Key::PadStart);
  EXPECT_EQ(KeyName(PadKey(PadButton::Start)), "PadStart");
  EXPECT_EQ(PadKey(PadButton::Left), Key::PadLeft);
  EXPECT_EQ(PadKey(PadButton::Right), Key::PadRight);
  EXPECT_EQ(PadButtonNamed("dpleft"), PadButton::Left);
  EXPECT_FALSE(PadButtonNamed("A")) << "SDL's names are lower case";
  EXPECT_FALSE(PadAxisNamed("left"));
  EXPECT_EQ(PadAxisFromRaw(32767), 1);
  // The raw range reaches one step further down than up, so both -32768 and -32767 stand for the
  // full -1, and writing -1 gives -32767.
  EXPECT_EQ(PadAxisFromRaw(-32768), -1);
  EXPECT_EQ(PadAxisFromRaw(0), 0);
  EXPECT_EQ(PadAxisToRaw(-1), -32767);
  EXPECT_EQ(PadAxisToRaw(2), 32767);
  // 0.3 is 9830.1 raw steps, which no whole number holds, so the way there and back may lose up to
  // one step.
  EXPECT_NEAR(PadAxisFromRaw(PadAxisToRaw(0.3f)), 0.3f, 1.0f / 32767);
}

// The script's pad headless: reported from the next frame on, as SDL reports a real one.
TEST(HeadlessPad, ChangesShowInTheNextFrameAndAPadPluggedInAgainIsANewOne) {
  HeadlessBackend backend;
  InputFrame f;
  std::string error;
  ASSERT_TRUE(backend.PlugIn(error)) << error;
  EXPECT_FALSE(backend.PlugIn(error)) << "one at a time";
  EXPECT_EQ(error, "a pad is plugged in already");
  // Press and Tilt take no frame: the changes wait in the backend until the next Gather.
  backend.Press(PadButton::Start, true);
  backend.Tilt(PadAxis::LeftY, -0.5f);
  backend.Gather(f);
  ASSERT_EQ(f.padsAdded.size(), 1u);
  const int first = f.padsAdded[0];
  EXPECT_EQ(f.keys, KeyList{Key::PadStart});
  EXPECT_EQ(f.held, KeyList{Key::PadStart});
  ASSERT_EQ(f.pads.size(), 1u);
  // The tolerance is wider than one raw axis step, about 0.00003.
  EXPECT_NEAR(f.pads[0].axes[static_cast<std::size_t>(PadAxis::LeftY)], -0.5f, 1e-4);

  // The same frame object is filled again, so the earlier connection and press must be gone from
  // it while the held button is reported anew.
  backend.Gather(f);
  EXPECT_TRUE(f.padsAdded.empty() && f.keys.empty());
  EXPECT_EQ(f.held, KeyList{Key::PadStart}) << "held across frames";

  backend.Unplug();
  backend.Gather(f);
  EXPECT_EQ(f.padsRemoved, (std::vector<int>{first}));
  EXPECT_TRUE(f.pads.empty() && f.held.empty());

  ASSERT_TRUE(backend.PlugIn(error));
  backend.Press(PadButton::Left, true);
  backend.Gather(f);
  ASSERT_EQ(f.padsAdded.size(), 1u);
  // A fresh id keeps the game from taking the new pad for the one it saw removed.
  EXPECT_NE(f.padsAdded[0], first);
  ASSERT_EQ(f.pads.size(), 1u);
  EXPECT_EQ(f.pads[0].id, f.padsAdded[0]);
  // Start was never released before the unplugging, yet it does not come back with the new pad.
  EXPECT_EQ(f.held, KeyList{Key::PadLeft});
  EXPECT_FLOAT_EQ(f.pads[0].axes[static_cast<std::size_t>(PadAxis::LeftY)], 0)
      << "a new pad starts at rest";
}

}  // namespace
}  // namespace sw::test

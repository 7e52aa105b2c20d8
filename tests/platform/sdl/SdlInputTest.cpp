/*
 * Pushes made-up events into SDL's queue and checks the InputFrame that sdl::SdlBackend's Gather
 * fills from them, then turns to controller mapping files. The backend remembers held keys and
 * connected pads from one Gather to the next, so the order of pushes and Gathers matters in each
 * input test. The mapping tests go from the whole backend down to SdlPads alone and to
 * MappingLines, which works on plain text.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/sdl/SdlBackend.h"
#include "support/Harness.h"
#include "support/KeyNames.h"
#include "support/TempFolder.h"

namespace sw::test {
namespace {

namespace fs = std::filesystem;

// A real window backend on SDL's dummy video driver, fed with made-up events.
class SdlInput : public ::testing::Test {
 protected:
  // The driver variables have to be set before the backend is made, because SDL reads them as its
  // video and audio start. The dummy drivers need neither a display nor a sound card.
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    backend = std::make_unique<sdl::SdlBackend>(h.world, h.log, std::make_pair(360, 640), error);
    ASSERT_TRUE(error.empty()) << error;
  }
  // The backend was given h.world and h.log, so it goes while the harness is still there.
  void TearDown() override { backend.reset(); }

  // SDL copies the event into its queue, so the address of the parameter is enough.
  static void Push(SDL_Event e) { SDL_PushEvent(&e); }
  // SDL gives a touch as fractions of the window and a mouse position in pixels: on 360x640,
  // Finger's (0.5, 0.25) and Mouse's (180, 160) are the same place.
  static SDL_Event Finger(Uint32 type, float x, float y, SDL_FingerID id = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  // SDL sets which to SDL_TOUCH_MOUSEID on mouse events it makes from a touch; the default 0
  // stands for an ordinary mouse.
  static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
  }

  // Only the keycode is filled in; the scancode and the repeat flag stay zero.
  static SDL_Event Key(Uint32 type, SDL_Keycode sym) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    return e;
  }
  static SDL_Event Window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
  }
  // Starts from an empty frame on each call, so whatever a test finds in it was put there by this
  // Gather.
  InputFrame Gather() {
    InputFrame frame;
    backend->Gather(frame);
    return frame;
  }

  Harness h;
  std::unique_ptr<sdl::SdlBackend> backend;
};

TEST_F(SdlInput, ATouchAndTheMouseEventsMadeFromItCountOnce) {
  Push(Finger(SDL_FINGERDOWN, 0.5f, 0.25f));
  Push(Mouse(SDL_MOUSEBUTTONDOWN, 180, 160, SDL_TOUCH_MOUSEID));
  Push(Finger(SDL_FINGERMOTION, 0.6f, 0.25f));
  Push(Finger(SDL_FINGERDOWN, 0.1f, 0.1f, 8));  // a second finger does not steer
  Push(Finger(SDL_FINGERUP, 0.6f, 0.25f));
  Push(Mouse(SDL_MOUSEBUTTONUP, 216, 160, SDL_TOUCH_MOUSEID));
  InputFrame frame;
  backend->Gather(frame);
  // Six events go in and three come out: the two marked SDL_TOUCH_MOUSEID repeat the touch, and
  // finger 8 comes down while finger 7 is already steering.
  ASSERT_EQ(frame.pointer.size(), 3u);
  EXPECT_EQ(frame.pointer[0].kind, PointerEvent::Kind::Down);
  EXPECT_EQ(frame.pointer[1].kind, PointerEvent::Kind::Move);
  EXPECT_EQ(frame.pointer[2].kind, PointerEvent::Kind::Up);
  const Vec2 screen = h.world.ScreenSize();
  EXPECT_NEAR(frame.pointer[0].screen.x, 0.5f * screen.x, 1);
  EXPECT_NEAR(frame.pointer[0].screen.y, 0.25f * screen.y, 1);
}

TEST_F(SdlInput, TheMouseIsTheFingerAndKeysFocusAndQuitArrive) {
  Push(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 30;
  motion.motion.y = 40;
  Push(motion);
  Push(Mouse(SDL_MOUSEBUTTONUP, 30, 40));
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_ESCAPE;
  Push(key);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  InputFrame frame;
  backend->Gather(frame);
  // With which at 0 these mouse events have no touch behind them, so press, move and release are
  // all kept.
  ASSERT_EQ(frame.pointer.size(), 3u);
  EXPECT_EQ(frame.pointer[2].kind, PointerEvent::Kind::Up);
  EXPECT_EQ(frame.keys, KeyList{Key::Escape});
  EXPECT_TRUE(frame.quit);
}

TEST_F(SdlInput, KeysStayHeldUntilReleasedOrTheWindowLosesTheKeyboard) {
  Push(Key(SDL_KEYDOWN, SDLK_LEFT));
  Push(Key(SDL_KEYDOWN, SDLK_LSHIFT));
  // keys lists the presses that arrived in this Gather, while held lists what is down at its end.
  // The next Gather, with nothing pushed, therefore has no keys but the same held.
  InputFrame f = Gather();
  EXPECT_EQ(f.keys, (KeyList{Key::Left, Key::LeftShift}));
  EXPECT_EQ(f.held, (KeyList{Key::Left, Key::LeftShift}));
  f = Gather();
  EXPECT_TRUE(f.keys.empty());
  EXPECT_EQ(f.held, (KeyList{Key::Left, Key::LeftShift})) << "held with no event at all";
  Push(Key(SDL_KEYUP, SDLK_LEFT));
  EXPECT_EQ(Gather().held, KeyList{Key::LeftShift});
  // No release is pushed for the shift key: losing the focus has to let go of it, or it would stay
  // held for good.
  Push(Window(SDL_WINDOWEVENT_FOCUS_LOST));
  f = Gather();
  EXPECT_TRUE(f.focusLost);
  EXPECT_TRUE(f.held.empty());
}

// The game's names for its keys are SDL's, so each comes in as the game's Key; a key the game does
// not read comes in as Other, under SDL's name.
TEST_F(SdlInput, EachKeyTheGameReadsComesInByItsSdlName) {
  for (std::size_t i = 0; i < kKeyCount; ++i) {
    const auto key = static_cast<sw::Key>(i);
    // Pad keys arrive through controller events and not from the keyboard, so there is no SDL
    // keycode to look up for them.
    if (IsPadKey(key)) continue;
    const std::string name(KeyName(key));
    SCOPED_TRACE(name);
    EXPECT_TRUE(sdl::IsKeyName(name));
    const SDL_Keycode sym = SDL_GetKeyFromName(name.c_str());
    // Press and release fall into one Gather: the press must still be listed, and nothing stays
    // held into the next key's turn.
    Push(Key(SDL_KEYDOWN, sym));
    Push(Key(SDL_KEYUP, sym));
    EXPECT_EQ(Gather().keys, KeyList{key});
  }
  Push(Key(SDL_KEYDOWN, SDLK_F1));
  const InputFrame f = Gather();
  ASSERT_EQ(f.keys.size(), 1u);
  EXPECT_EQ(f.keys[0], sw::Key::Other);
  EXPECT_EQ(f.keys.Name(0), "F1");
}

// The script's pad is an SDL virtual joystick: it comes through SDL's game controller events as
// a player's pad would, hot-plugged, and by instance id.
TEST_F(SdlInput, AVirtualPadIsAControllerAndPluggedInAgainANewOne) {
  VirtualPad* pad = backend->ScriptPad();
  ASSERT_NE(pad, nullptr);
  std::string error;
  ASSERT_TRUE(pad->PlugIn(error)) << error;
  InputFrame f = Gather();
  ASSERT_EQ(f.padsAdded.size(), 1u);
  // Kept to tell the pad's removal, and later its return, by id.
  const int first = f.padsAdded[0];
  ASSERT_EQ(f.pads.size(), 1u);
  EXPECT_EQ(f.pads[0].id, first);

  pad->Press(PadButton::Start, true);
  pad->Tilt(PadAxis::LeftX, 1);
  pad->Tilt(PadAxis::LeftY, -0.5f);
  f = Gather();
  EXPECT_EQ(f.keys, KeyList{Key::PadStart});
  EXPECT_EQ(f.held, KeyList{Key::PadStart});
  ASSERT_EQ(f.pads.size(), 1u);
  EXPECT_FLOAT_EQ(f.pads[0].axes[static_cast<std::size_t>(PadAxis::LeftX)], 1);
  // SDL's axes are 16-bit integers, so -0.5 comes back only to within about 1/32767, or 0.00003,
  // well inside the 1e-4 allowed.
  EXPECT_NEAR(f.pads[0].axes[static_cast<std::size_t>(PadAxis::LeftY)], -0.5f, 1e-4);
  EXPECT_FLOAT_EQ(f.pads[0].axes[static_cast<std::size_t>(PadAxis::LeftTrigger)], 0)
      << "a trigger starts released";
  pad->Press(PadButton::Start, false);
  EXPECT_TRUE(Gather().held.empty());

  pad->Unplug();
  f = Gather();
  EXPECT_EQ(f.padsRemoved, (std::vector<int>{first}));
  EXPECT_TRUE(f.pads.empty());

  // Set as it is plugged in, before SDL has announced it: nothing is lost.
  ASSERT_TRUE(pad->PlugIn(error)) << error;
  pad->Press(PadButton::A, true);
  pad->Tilt(PadAxis::LeftX, -1);
  f = Gather();
  ASSERT_EQ(f.padsAdded.size(), 1u);
  const int second = f.padsAdded[0];
  // SDL gives a joystick a new instance id each time it is attached, even if it is the same pad,
  // so state kept under the old id must not be used for it.
  EXPECT_NE(second, first);
  EXPECT_EQ(f.keys, KeyList{Key::PadA});
  ASSERT_EQ(f.pads.size(), 1u);
  EXPECT_FLOAT_EQ(f.pads[0].axes[static_cast<std::size_t>(PadAxis::LeftX)], -1);
  pad->Press(PadButton::Right, true);
  f = Gather();
  // PadA was never released, so the new press joins it in held.
  EXPECT_EQ(f.held, (KeyList{Key::PadA, Key::PadRight})) << "the pad works under its new id";
  ASSERT_EQ(f.pads.size(), 1u);
  EXPECT_EQ(f.pads[0].id, second);
  pad->Unplug();
}

// Stands outside the SdlInput fixture, whose SetUp would open the backend before the pad could be
// attached.
TEST(SdlPads, APadConnectedBeforeTheWindowOpensIsFound) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  // With this type and a full set of axes and buttons, SDL takes the virtual joystick for a game
  // controller.
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(index, 0) << SDL_GetError();
  // The index is the pad's place in SDL's present device list, and the instance id names this one
  // connection. The frame reports ids, while detaching asks for the index.
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
  Harness h;
  std::string error;
  auto backend = std::make_unique<sdl::SdlBackend>(h.world, h.log, std::make_pair(360, 640), error);
  ASSERT_TRUE(error.empty()) << error;
  InputFrame f;
  backend->Gather(f);
  EXPECT_EQ(f.padsAdded, (std::vector<int>{id}));
  ASSERT_EQ(f.pads.size(), 1u);
  EXPECT_EQ(f.pads[0].id, id);
  SDL_JoystickDetachVirtual(index);
  backend->Gather(f);
  EXPECT_EQ(f.padsRemoved, (std::vector<int>{id}));
  // The backend goes before the joystick subsystem that this test started itself; the quit below
  // pairs with that start.
  backend.reset();
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

class SdlPadMappings : public TempFolderTest {};

TEST_F(SdlPadMappings, TheDataFoldersMappingFileIsAddedAndAMissingOneIsNoError) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  Harness h;
  std::string error;
  auto backend = std::make_unique<sdl::SdlBackend>(h.world, h.log, std::make_pair(360, 640), error);
  ASSERT_TRUE(error.empty()) << error;
  constexpr const char* kGuid = "03000000f00d0000beef000000000000";
  // Drops what opening the backend may have logged, so the check below sees AddPadMappings alone.
  h.log.Clear();
  backend->AddPadMappings(dir_);
  EXPECT_TRUE(h.log.Lines().empty()) << "no file, nothing to say";
  WriteText(dir_ / "gamecontrollerdb.txt",
            "# a pad of our own\n" + std::string(kGuid) +
                ",Starwake test pad,a:b0,b:b1,start:b7,leftx:a0,lefty:a1,platform:Linux,\n");
  backend->AddPadMappings(dir_);
  // Asks SDL itself, which shows that the line reached its mapping table. The string is a copy
  // that the caller has to free, and null means the GUID is unknown.
  char* mapping = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(kGuid));
  ASSERT_NE(mapping, nullptr) << SDL_GetError();
  EXPECT_NE(std::string(mapping).find("Starwake test pad"), std::string::npos) << mapping;
  SDL_free(mapping);
  backend->AddPadMappings(std::nullopt);  // no data folder at all
}

// A mapping line of a pad of ours for `platform`, padded with names to about a real line's length.
std::string PadLine(int n, std::string_view platform) {
  // Room for 16 + 8 + 8 digits and the closing zero. The number goes in as eight hex digits, so n
  // = 1 gives 05000000f00d00000000000100000000 and each n has a GUID of its own.
  char guid[33];
  std::snprintf(guid, sizeof guid, "05000000f00d0000%08x00000000", static_cast<unsigned>(n));
  return std::string(guid) + ",Starwake test pad " + std::to_string(n) +
         ",a:b0,b:b1,x:b2,y:b3,back:b6,guide:b8,start:b7,leftstick:b9,rightstick:b10,"
         "leftshoulder:b4,rightshoulder:b5,dpup:h0.1,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,"
         "leftx:a0,lefty:a1,rightx:a3,righty:a4,lefttrigger:a2,righttrigger:a5,platform:" +
         std::string(platform) + ",\n";
}

// Whether SDL holds a mapping for the pad PadLine(n) describes. The GUID is built with the same
// format as there, and the two must stay alike or this finds nothing.
bool Known(int n) {
  char guid[33];
  std::snprintf(guid, sizeof guid, "05000000f00d0000%08x00000000", static_cast<unsigned>(n));
  char* mapping = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(guid));
  SDL_free(mapping);
  return mapping != nullptr;
}

TEST_F(SdlPadMappings, AFileOverTheLimitIsRefusedUnreadAndOneJustUnderItIsReadWhole) {
  Harness h;
  sdl::SdlPads pads(h.log);
  const std::string platform = SDL_GetPlatform();
  // Made of real lines and sparse past them: gigabytes on the disk's word, nothing on it.
  const fs::path huge = dir_ / "huge.txt";
  // The file opens with a good line for this platform, so Known(1) would turn true if even its
  // start were used. It is then stretched to 1073741824 bytes, 1024 times the limit.
  WriteText(huge, PadLine(1, platform));
  fs::resize_file(huge, std::uintmax_t{1} << 30);
  h.log.Clear();
  EXPECT_EQ(pads.AddMappings(huge), 0);
  EXPECT_EQ(h.log.Lines(), std::vector<std::string>{"pads: cannot read '" + huge.string() +
                                                    "': larger than 1048576 bytes"});
  EXPECT_FALSE(Known(1)) << "not a line of it taken";

  // Every line of this platform is taken, however many; the others' lines and comments are not.
  std::string text = "# pads of ours\r\n";
  int lines = 0;
  // Adds lines until the next one would pass the limit, so the file ends less than one line short
  // of it. Each n divisible by 5 is a Windows line: 100 and 105 are not counted in lines, 101 to
  // 104 are.
  for (int n = 100;; ++n) {
    const std::string line = PadLine(n, n % 5 ? platform : "Windows");
    if (text.size() + line.size() > sdl::kMaxMappingBytes) break;
    text += line;
    lines += n % 5 != 0;
  }
  // Makes sure the file really holds a great many lines, so that reading only a first part of it
  // would show in the counts.
  ASSERT_GT(lines, 2500);
  const fs::path full = dir_ / "full.txt";
  WriteText(full, text);
  // SDL has mappings of its own and earlier tests may have added more, so the growth is compared
  // and not the total. The GUIDs here are all different, so each line adds one entry instead of
  // replacing another.
  const int before = SDL_GameControllerNumMappings();
  h.log.Clear();
  EXPECT_EQ(pads.AddMappings(full), lines);
  EXPECT_EQ(SDL_GameControllerNumMappings() - before, lines);
  EXPECT_EQ(h.log.Lines(), std::vector<std::string>{"pads: " + std::to_string(lines) +
                                                    " mappings from '" + full.string() + "'"});
  EXPECT_TRUE(Known(101));
  EXPECT_FALSE(Known(100)) << "a line for Windows";
}

TEST(MappingLines, KeepsThisPlatformsLinesInOrderWhateverTheirEnds) {
  struct Case {
    std::string text;
    std::vector<std::string_view> lines;
  };
  // The platform is matched whatever its case, so linux and LINUX both count for "Linux", but it
  // must be the whole name with a comma after it: "Linuxish," and a bare "platform:Linux" before a
  // newline are dropped. A carriage return stays on its line, and a comment is left out even when
  // it names the platform.
  const Case cases[] = {
      {"", {}},
      {"\n\n# platform:Linux,\n", {}},
      {"g,a,platform:Linux,", {"g,a,platform:Linux,"}},  // no newline at the end
      {"g,a,platform:linux,\r\nh,b,platform:Windows,\r\ni,c,platform:LINUX,\r\n",
       {"g,a,platform:linux,\r", "i,c,platform:LINUX,\r"}},
      {"g,a,platform:Linux\nh,b,a:b0\ni,c,platform:Linuxish,\nj,d,platform:Linux,a:b0",
       {"j,d,platform:Linux,a:b0"}},  // SDL wants the field ended by a comma
  };
  for (const Case& c : cases) EXPECT_EQ(sdl::MappingLines(c.text, "Linux"), c.lines) << c.text;
}

}  // namespace
}  // namespace sw::test

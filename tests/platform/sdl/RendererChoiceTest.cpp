/*
 * Builds a made-up device folder on disk for each case and checks what sdl::OpenGlOnTheCpuOnly
 * answers for it and a given Mesa switch, so the result does not hang on the GPU of the machine
 * running the test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/sdl/SdlBackend.h"
#include "support/TempFolder.h"

namespace sw::test {
namespace {

using RendererChoice = TempFolderTest;

// The window skips OpenGL, and Mesa with it, only where the system shows no GPU at all.
TEST_F(RendererChoice, OpenGlCountsAsOnTheCpuOnlyWithoutAnyGpuDeviceOrWhenMesaIsToldSo) {
  struct Case {
    const char* what;
    std::vector<std::string> devices;  // files under the device folder, "/" ending a folder
    // Null leaves the switch unset; with a render node present, only "1" turns the answer to true
    // in this table.
    const char* mesaSoftware;
    bool cpuOnly;
  };
  const Case cases[] = {
      {"no devices at all", {}, nullptr, true},
      {"a DRM folder without nodes", {"dri/"}, nullptr, true},
      {"other devices only", {"null", "tty0", "input/"}, nullptr, true},
      {"a render node", {"dri/", "dri/renderD128"}, nullptr, false},
      {"a card node alone", {"dri/", "dri/card0"}, nullptr, false},
      {"NVIDIA's own device", {"nvidiactl", "nvidia0"}, nullptr, false},
      {"a render node, Mesa told to draw on the CPU", {"dri/", "dri/renderD128"}, "1", true},
      {"a render node, Mesa told not to", {"dri/", "dri/renderD128"}, "0", false},
      {"a render node, the switch empty", {"dri/", "dri/renderD128"}, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case's text names its folder, so two cases with the same text would see each other's
    // devices.
    const std::filesystem::path dev = dir_ / c.what;
    std::filesystem::create_directories(dev);
    // A folder has to be listed before the files in it, as "dri/" is before "dri/card0".
    for (const std::string& name : c.devices) {
      if (name.ends_with('/'))
        std::filesystem::create_directories(dev / name);
      else
        WriteText(dev / name, "");
    }
    EXPECT_EQ(sdl::OpenGlOnTheCpuOnly(dev, c.mesaSoftware), c.cpuOnly);
  }
}

}  // namespace
}  // namespace sw::test

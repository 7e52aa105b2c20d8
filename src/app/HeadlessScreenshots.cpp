/*
 * Presents through the wrapped backend first, then takes the world's screenshot requests; a
 * capture that fails is logged and the remaining files are still tried.
 */
#include "app/HeadlessScreenshots.h"

#include <filesystem>
#include <string>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/sdl/SdlBackend.h"

namespace sw {

void HeadlessScreenshots::Present(World& world) {
  inner_.Present(world);
  for (const std::filesystem::path& file : world.TakeScreenshotRequests())
    if (std::string error; !sdl::CaptureFrame(world, file, log_, error))
      log_.Write(sdl::ScreenshotNotSaved(file, error));
}

}  // namespace sw

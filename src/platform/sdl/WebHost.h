#pragma once

#include <memory>

#include "platform/Host.h"

namespace sw::sdl {

// The host of the platform the game was built for: a browser page's in the web build (the page's
// side is www/app.js), none elsewhere (the world's own, a desktop's, applies).
std::unique_ptr<Host> DeviceHost();

}  // namespace sw::sdl

#pragma once

#include <memory>

#include "platform/Haptics.h"

namespace sw::sdl {

// The device's vibration where the game can reach it: in a browser that offers
// navigator.vibrate on a touch screen. Elsewhere none (null), and the world keeps its own.
std::unique_ptr<Haptics> DeviceHaptics();

}  // namespace sw::sdl

#pragma once

namespace sw {

// Whether this build may start threads of its own. A browser build without pthreads may not:
// what would run in the background (sprites, sounds) runs on the main thread instead.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kThreads = false;
#else
inline constexpr bool kThreads = true;
#endif

}  // namespace sw

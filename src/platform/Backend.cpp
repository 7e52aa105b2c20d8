/*
 * Gives backends a default clock and sleep, both on the steady clock, so a moment worked out from
 * Now can be passed to WaitUntil; one already past returns at once.
 */
#include "platform/Backend.h"

#include <chrono>
#include <thread>

namespace sw {

double Backend::Now() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void Backend::WaitUntil(double seconds) {
  using namespace std::chrono;
  const auto deadline =
      steady_clock::time_point(duration_cast<steady_clock::duration>(duration<double>(seconds)));
  std::this_thread::sleep_until(deadline);
}

}  // namespace sw

#include "platform/StopSignals.h"

#include <signal.h>

#include <csignal>

namespace sw {
namespace {

volatile std::sig_atomic_t caught = 0;

extern "C" void NoteStopSignal(int signal) {
  caught = signal;
  // sigaction may be called in a handler; std::signal may not, for another signal.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(SIGINT, &fallback, nullptr);
  ::sigaction(SIGTERM, &fallback, nullptr);
}

}  // namespace

void CatchStopSignals() {
  caught = 0;
  struct sigaction action {};
  action.sa_handler = NoteStopSignal;
  sigemptyset(&action.sa_mask);
  // Either one blocked while the other is noted, so that both see the same first signal.
  sigaddset(&action.sa_mask, SIGINT);
  sigaddset(&action.sa_mask, SIGTERM);
  // A blocking call the signal breaks into carries on, as if nothing had come.
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
}

int StopSignal() {
  return caught;
}

const char* StopSignalName(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    default:
      return "a signal";
  }
}

}  // namespace sw

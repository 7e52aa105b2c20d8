#pragma once

namespace sw {

// SIGINT and SIGTERM end a run as its time limit would: the handler only notes the signal, and
// the frame loop asks for it. The first one puts both back to their default, so a second one
// ends the process at once, for a run that does not stop.
void CatchStopSignals();

// The signal caught since `CatchStopSignals`, or 0.
int StopSignal();

// "SIGINT", "SIGTERM", else "a signal".
const char* StopSignalName(int signal);

}  // namespace sw

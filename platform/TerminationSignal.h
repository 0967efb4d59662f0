#pragma once

// SIGTERM and SIGHUP as a request to the main loop: the handler only sets a
// flag, and the loop writes what must not be lost before the program ends.
// Installed before the window library starts, so that the library keeps it
// (as the temporary-file registry does) instead of turning the signal into a
// close request that would ask questions nobody is there to answer.
void InstallTerminationFlag();
// True once after a signal arrived.
bool TakeTerminationRequest();
// The signal that asked (0: none yet), to end with it once the work is done.
int TerminationSignal();

#pragma once

// The signals that ask the program to end, as requests to the main loop: the
// handlers only set flags, and the loop writes what must not be lost before
// the program ends. SIGTERM and SIGHUP ask it to end now (a logout, a closed
// terminal); SIGINT (Ctrl+C in the terminal) asks it to end the way the
// user's own exit does, so that an unsaved song is asked about.
// Installed before the window library starts, so that the library keeps them
// (as the temporary-file registry does) instead of turning them into a
// close request that ends the program at once.
void InstallTerminationFlag();
// Gives the signals back the actions they had before the install.
void RemoveTerminationFlag();

// True once after SIGTERM or SIGHUP arrived (or RequestTermination).
bool TakeTerminationRequest();
// Whether one is waiting, without taking it.
bool TerminationPending();
// Asks the main loop to end as SIGTERM does (a SIGINT that cannot ask).
void RequestTermination();
// The signal that asked (0: none yet), to end with it once the work is done.
int TerminationSignal();

// True once after SIGINT arrived.
bool TakeInterruptRequest();
bool InterruptPending();

// Whether the program was started from a terminal (standard input is one),
// where somebody may answer a question that SIGINT raises.
bool StartedFromTerminal();

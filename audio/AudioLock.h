#pragma once
#include "platform/CriticalSection.h"

// The one lock shared by the mixing thread (for one mix) and the main thread
// (while it attaches, removes or replaces what the mix reads). Recursive.
extern CCriticalSection g_AudioLock;

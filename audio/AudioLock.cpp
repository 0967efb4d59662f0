/*
 * Gives the header's extern its single definition, shared by every includer.
 */
#include "audio/AudioLock.h"

CCriticalSection g_AudioLock;

#pragma once
#include "platform/WaveOut.h"

// Where the studio's sound goes on a desktop: a running JACK server, or SDL's
// output (the system's sound server or card). Kept with the preferences as
// these numbers.
enum class SoundOutput {
  Automatic = 0,  // JACK when a server answers, else SDL
  Sdl = 1,
  Jack = 2,
};

// The choice of `quavrion --audio NAME` ("sdl", "jack" or "auto"); false for
// any other name.
bool ParseSoundOutput(const char* name, SoundOutput* choice);
// The stored number as a choice; numbers the studio does not know are Automatic.
SoundOutput SoundOutputFromNumber(int number);
// The backend a choice plays through now.
WaveOutBackend ResolveSoundOutput(SoundOutput choice);

// Starts the engine on the backend for `choice` when the studio plays through
// a real device (the null devices of tests and renders stay as they are);
// when JACK gives no output, says so in one line and plays through SDL.
// False when the engine did not start.
bool StartEngineOnSoundOutput(SoundOutput choice, int sampleRate, bool stereo, int channels);
// Plays through the output for `choice` from now on, with the song, the
// instruments and the position carrying on (the stream opens again); the same
// fallback. Does nothing on the null devices.
void SwitchSoundOutput(SoundOutput choice);

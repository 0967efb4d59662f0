/*
 * Turns an output choice into a backend and puts the engine on it. Both functions that touch the
 * engine select the backend first and open the stream afterwards, then check whether JACK really
 * gave a device and repeat the steps with SDL if not. When a null device is selected, the
 * selection is left alone.
 */
#include "app/SoundOutput.h"

#include <cstdio>
#include <cstring>

#include "audio/AudioEngine.h"
#include "platform/JackServer.h"

bool ParseSoundOutput(const char* name, SoundOutput* choice) {
  const struct {
    const char* name;
    SoundOutput choice;
  } kNames[] = {{"auto", SoundOutput::Automatic}, {"sdl", SoundOutput::Sdl}, {"jack", SoundOutput::Jack}};
  for (const auto& entry : kNames) {
    if (name && std::strcmp(name, entry.name) == 0) {
      *choice = entry.choice;
      return true;
    }
  }
  return false;
}

// Compares instead of casting, so a stored number such as 7 becomes Automatic and not an enum
// value without a name.
SoundOutput SoundOutputFromNumber(int number) {
  if (number == static_cast<int>(SoundOutput::Sdl)) return SoundOutput::Sdl;
  if (number == static_cast<int>(SoundOutput::Jack)) return SoundOutput::Jack;
  return SoundOutput::Automatic;
}

WaveOutBackend ResolveSoundOutput(SoundOutput choice) {
  switch (choice) {
    case SoundOutput::Sdl: return WaveOutBackend::Sdl;
    case SoundOutput::Jack: return WaveOutBackend::Jack;
    // The server is asked on each call, so Automatic can resolve differently from one call to the
    // next.
    default: return JackServerAnswers() ? WaveOutBackend::Jack : WaveOutBackend::Sdl;
  }
}

namespace {
bool PlaysOnADevice() {
  const WaveOutBackend current = SelectedWaveOutBackend();
  return current == WaveOutBackend::Sdl || current == WaveOutBackend::Jack;
}

void SayJackGivesNoSound() { std::fprintf(stderr, "Quavrion: no sound through JACK; playing through SDL\n"); }
}  // namespace

void SwitchSoundOutput(SoundOutput choice) {
  if (!PlaysOnADevice()) return;
  SelectWaveOutBackend(ResolveSoundOutput(choice));
  // With the engine closed, the selection alone is enough; there is no stream to move.
  if (!g_Engine.IsOpen()) return;
  // Opening the stream again at the same buffer size moves it to the new output.
  g_Engine.SetBufferFrames(WaveOutBufferFrames());
  if (SelectedWaveOutBackend() != WaveOutBackend::Jack || g_Engine.HasSoundDevice()) return;
  SayJackGivesNoSound();
  SelectWaveOutBackend(WaveOutBackend::Sdl);
  g_Engine.SetBufferFrames(WaveOutBufferFrames());
}

bool StartEngineOnSoundOutput(SoundOutput choice, int sampleRate, bool stereo, int channels) {
  if (PlaysOnADevice()) SelectWaveOutBackend(ResolveSoundOutput(choice));
  const bool started = g_Engine.Start(sampleRate, stereo, channels);
  // A started engine may still lack a device, so success alone does not settle the JACK case.
  if (SelectedWaveOutBackend() != WaveOutBackend::Jack || (started && g_Engine.HasSoundDevice())) return started;
  SayJackGivesNoSound();
  g_Engine.Stop();
  SelectWaveOutBackend(WaveOutBackend::Sdl);
  return g_Engine.Start(sampleRate, stereo, channels);
}

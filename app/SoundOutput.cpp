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

SoundOutput SoundOutputFromNumber(int number) {
  if (number == static_cast<int>(SoundOutput::Sdl)) return SoundOutput::Sdl;
  if (number == static_cast<int>(SoundOutput::Jack)) return SoundOutput::Jack;
  return SoundOutput::Automatic;
}

WaveOutBackend ResolveSoundOutput(SoundOutput choice) {
  switch (choice) {
    case SoundOutput::Sdl: return WaveOutBackend::Sdl;
    case SoundOutput::Jack: return WaveOutBackend::Jack;
    default: return JackServerAnswers() ? WaveOutBackend::Jack : WaveOutBackend::Sdl;
  }
}

bool StartEngineOnSoundOutput(SoundOutput choice, int sampleRate, bool stereo, int channels) {
  const WaveOutBackend current = SelectedWaveOutBackend();
  if (current == WaveOutBackend::Sdl || current == WaveOutBackend::Jack) SelectWaveOutBackend(ResolveSoundOutput(choice));
  const bool started = g_Engine.Start(sampleRate, stereo, channels);
  if (SelectedWaveOutBackend() != WaveOutBackend::Jack || (started && g_Engine.HasSoundDevice())) return started;
  std::fprintf(stderr, "Quavrion: no sound through JACK; playing through SDL\n");
  g_Engine.Stop();
  SelectWaveOutBackend(WaveOutBackend::Sdl);
  return g_Engine.Start(sampleRate, stereo, channels);
}

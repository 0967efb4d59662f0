#pragma once
#include "app/Studio.h"
#include "platform/FileLocations.h"
#include "platform/WaveOut.h"
#include "platform/Window.h"

// What start-up needs from the system it runs on.
struct StudioStart {
  CWindow* window = nullptr;  // the backend, not yet created
  // Names the claim that keeps one copy running; null uses the program
  // directory. Tests running side by side name their own.
  const char* instanceName = nullptr;
  // Where the sound goes; tests keep the silent null device.
  WaveOutBackend audio = WaveOutBackend::NullRealTime;
  // The folder the studio takes as its own (preferences, songs, patches, in
  // the portable layout); null finds the executable's, and with it the
  // layout its folder asks for. Tests run in folders of their own.
  const char* programDir = nullptr;
  // Where the files live, when a test chooses (an installed layout); null
  // as above.
  const FileLocations* locations = nullptr;
  StudioOptions options;
};

// Below this much available physical memory (bytes) the program does not start.
constexpr uint64_t kMinimumMemory = 6144000;

// Start-up's memory check: false (after telling the user) when there is too
// little. An unknown figure lets the program start.
bool CheckMemory();

// The program: start-up, the main loop and shutdown. Returns the exit code.
int RunStudio(const StudioStart& start);

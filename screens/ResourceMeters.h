#pragma once

class CSurface;

// The "Resources" meters of the preferences view: the processor's share
// taken by mixing, from the last block's render time, and the system's
// memory load, each as a text on a black box over a row of 13 segments lit
// in the channel meter's colours; beside the title, the audio drop-outs.
struct ResourceReadings {
  double renderMs = 0.0;  // the last block's mixing time
  int memoryLoad = 0;     // percent of physical memory in use
  unsigned long long dropOuts = 0;  // audio under-runs since the studio started
};

// Percent shown for a render time: 50 per millisecond, at most 100.
int CpuPercent(double renderMs);
// Lit segments of the CPU row: 6.5 per millisecond (all 13 at 2 ms).
int CpuSegments(double renderMs);
// Lit segments of the memory row: 13 at 100 %.
int MemorySegments(int loadPercent);

void DrawResourceMeters(CSurface& surface, const ResourceReadings& readings);
// What the meters show now: the engine's last mixing time and the system's
// memory load (0 when unknown).
ResourceReadings ReadResources();

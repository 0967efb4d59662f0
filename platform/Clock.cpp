/*
 * Supplies millisecond ticks from either the steady clock or a virtual clock driven by audio
 * frames. Enable sets the start time, AdvanceFrames moves it, and GetTickCount picks the clock on
 * each call. Sleeping and the performance counter stay on real time in both modes.
 */
#include "platform/Clock.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {
using SteadyClock = std::chrono::steady_clock;
const SteadyClock::time_point kOrigin = SteadyClock::now();

std::atomic<bool> g_VirtualEnabled{false};
// Guards the plain virtual-time variables; g_VirtualNow is their atomic copy, so readers need no
// lock.
std::mutex g_VirtualMutex;
// Virtual time kept as whole milliseconds plus a remainder in frame units
// (frames x 1000 modulo the sample rate), so it never drifts from the audio.
uint64_t g_VirtualMs = 0;
uint64_t g_VirtualRemainder = 0;
uint32_t g_VirtualRate = 0;
std::atomic<uint32_t> g_VirtualNow{0};
}  // namespace

uint32_t GetTickCount() {
  if (g_VirtualEnabled.load(std::memory_order_acquire))
    return g_VirtualNow.load(std::memory_order_acquire);
  auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - kOrigin);
  return static_cast<uint32_t>(elapsed.count());
}

void SleepMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool QueryPerformanceFrequency(int64_t* frequency) {
  *frequency = 1000000000;  // nanoseconds
  return true;
}

bool QueryPerformanceCounter(int64_t* counter) {
  *counter = std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now() - kOrigin).count();
  return true;
}

void CVirtualClock::Enable(uint32_t startMs) {
  std::lock_guard<std::mutex> guard(g_VirtualMutex);
  g_VirtualMs = startMs;
  g_VirtualRemainder = 0;
  g_VirtualRate = 0;
  // The start time is stored before the flag, so a thread that sees the virtual clock enabled
  // cannot read an older time.
  g_VirtualNow.store(startMs, std::memory_order_release);
  g_VirtualEnabled.store(true, std::memory_order_release);
}

void CVirtualClock::Disable() { g_VirtualEnabled.store(false, std::memory_order_release); }

bool CVirtualClock::IsEnabled() { return g_VirtualEnabled.load(std::memory_order_acquire); }

void CVirtualClock::AdvanceFrames(uint32_t frames, uint32_t sampleRate) {
  if (sampleRate == 0) return;
  std::lock_guard<std::mutex> guard(g_VirtualMutex);
  if (g_VirtualRate != sampleRate) {  // a new rate restarts the remainder
    g_VirtualRate = sampleRate;
    g_VirtualRemainder = 0;
  }
  // Widened first, as 32 bits would overflow above 4294967 frames. At 44100 Hz, 100 frames give
  // 100000 units: 2 ms, with 11800 carried to the next call.
  g_VirtualRemainder += static_cast<uint64_t>(frames) * 1000u;
  g_VirtualMs += g_VirtualRemainder / sampleRate;
  g_VirtualRemainder %= sampleRate;
  // The 64-bit total keeps growing while the published value wraps at 32 bits.
  g_VirtualNow.store(static_cast<uint32_t>(g_VirtualMs), std::memory_order_release);
}

uint32_t CVirtualClock::NowMs() { return g_VirtualNow.load(std::memory_order_acquire); }

#include "audio/AudioClock.h"

#include <atomic>

namespace {
std::atomic<bool> g_Running{false};
std::atomic<uint32_t> g_Rate{44100};
std::atomic<uint64_t> g_BlockEnd{0};
}  // namespace

void CAudioClock::Start(uint32_t sampleRate) {
  g_Rate.store(sampleRate ? sampleRate : 44100, std::memory_order_relaxed);
  g_Running.store(true, std::memory_order_release);
}

void CAudioClock::Stop() { g_Running.store(false, std::memory_order_release); }

bool CAudioClock::IsRunning() { return g_Running.load(std::memory_order_acquire); }

void CAudioClock::SetBlockEnd(uint64_t frame) { g_BlockEnd.store(frame, std::memory_order_release); }

uint32_t CAudioClock::NowMs() {
  const uint64_t end = g_BlockEnd.load(std::memory_order_acquire);
  if (end == 0) return 0;
  return static_cast<uint32_t>((end * 1000 - 1) / g_Rate.load(std::memory_order_relaxed));
}

uint32_t CAudioClock::FramesToMs(uint64_t frames) {
  const uint64_t rate = g_Rate.load(std::memory_order_relaxed);
  return static_cast<uint32_t>((frames * 1000 + rate / 2) / rate);
}

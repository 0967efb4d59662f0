/*
 * Holds the song clock in separate atomics, so reading it takes no lock. Positions are stored in
 * frames and turned into milliseconds on reading, at the rate given to Start.
 */
#include "audio/AudioClock.h"

#include <atomic>

namespace {
std::atomic<bool> g_Running{false};
std::atomic<uint32_t> g_Rate{44100};
std::atomic<uint64_t> g_BlockEnd{0};
std::atomic<uint32_t> g_HeardLag{0};
}  // namespace

void CAudioClock::Start(uint32_t sampleRate) {
  // A rate of 0 becomes 44100, because the conversions below divide by it.
  g_Rate.store(sampleRate ? sampleRate : 44100, std::memory_order_relaxed);
  g_Running.store(true, std::memory_order_release);
}

void CAudioClock::Stop() { g_Running.store(false, std::memory_order_release); }

bool CAudioClock::IsRunning() { return g_Running.load(std::memory_order_acquire); }

void CAudioClock::SetBlockEnd(uint64_t frame) { g_BlockEnd.store(frame, std::memory_order_release); }

uint32_t CAudioClock::NowMs() {
  const uint64_t end = g_BlockEnd.load(std::memory_order_acquire);
  if (end == 0) return 0;
  // At 44100, an end of 441 gives 440999 / 44100 = 9, since millisecond 10 begins with the next
  // block.
  return static_cast<uint32_t>((end * 1000 - 1) / g_Rate.load(std::memory_order_relaxed));
}

void CAudioClock::SetHeardLag(uint32_t frames) { g_HeardLag.store(frames, std::memory_order_release); }

// Taken from the frame being heard, rounded, rather than the lag alone: the
// clock's own time is the block's last whole millisecond.
uint32_t CAudioClock::HeardLagMs() {
  const uint64_t end = g_BlockEnd.load(std::memory_order_acquire);
  const uint64_t lag = g_HeardLag.load(std::memory_order_acquire);
  if (lag >= end) return NowMs();
  const uint64_t rate = g_Rate.load(std::memory_order_relaxed);
  const uint64_t heardMs = ((end - lag) * 1000 + rate / 2) / rate;
  const uint64_t nowMs = NowMs();
  // Rounding can pass the clock: end 441 with lag 0 is heard at 10 while now is 9, and the
  // unsigned difference would wrap.
  return nowMs > heardMs ? static_cast<uint32_t>(nowMs - heardMs) : 0;
}

uint32_t CAudioClock::FramesToMs(uint64_t frames) {
  const uint64_t rate = g_Rate.load(std::memory_order_relaxed);
  return static_cast<uint32_t>((frames * 1000 + rate / 2) / rate);
}

/*
 * Keeps one handler for the whole program in an atomic pointer and forwards status texts to it,
 * dropping null texts.
 */
#include "instruments/InstrumentStatus.h"

#include <atomic>

namespace {
std::atomic<InstrumentStatusHandler> g_Handler{nullptr};
}

void SetInstrumentStatusHandler(InstrumentStatusHandler handler) {
  g_Handler.store(handler, std::memory_order_relaxed);
}

void ShowInstrumentStatus(const char* text, uint32_t durationMs) {
  InstrumentStatusHandler handler = g_Handler.load(std::memory_order_relaxed);
  if (handler && text) handler(text, durationMs);
}

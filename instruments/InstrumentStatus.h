#pragma once
#include <cstdint>

// Status texts of long instrument operations ("Working", the tuner's
// progress). The instruments sit below the application, so the application
// installs the handler that puts the text on screen; without one the texts
// go nowhere. Called on the main thread only.
using InstrumentStatusHandler = void (*)(const char* text, uint32_t durationMs);

constexpr uint32_t INSTRUMENT_STATUS_MS = 1000;

void SetInstrumentStatusHandler(InstrumentStatusHandler handler);
void ShowInstrumentStatus(const char* text, uint32_t durationMs = INSTRUMENT_STATUS_MS);

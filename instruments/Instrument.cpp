#include "instruments/Instrument.h"

#include <cmath>

#include "audio/Settings.h"

double NoteFrequency(int note, double transpose) {
  double tune = g_Settings.m_MasterTune.load(std::memory_order_relaxed);
  return 440.0 * std::pow(2.0, (note + tune + transpose - 69.0) / 12.0);
}

unsigned NoteFrequencyInt(int note) { return static_cast<unsigned>(NoteFrequency(note, 0.0)); }

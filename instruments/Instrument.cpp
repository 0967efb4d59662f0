/*
 * Converts note numbers to frequencies under the current master tuning, and saves patches through
 * CAtomicFile, committing only after Save succeeds.
 */
#include "instruments/Instrument.h"

#include <cmath>

#include "audio/Settings.h"
#include "platform/AtomicFile.h"

double NoteFrequency(int note, double transpose) {
  double tune = g_Settings.m_MasterTune.load(std::memory_order_relaxed);
  return 440.0 * std::pow(2.0, (note + tune + transpose - 69.0) / 12.0);
}

// Note 60 at zero tuning is about 261.63 Hz and gives 261.
unsigned NoteFrequencyInt(int note) { return static_cast<unsigned>(NoteFrequency(note, 0.0)); }

bool CInstrument::SavePatchFile(const char* path) {
  if (!path) return false;
  CAtomicFile output;
  FILE* file = output.Open(path);
  if (!file || !Save(file)) return false;  // the destructor drops the new file
  return output.Commit();
}

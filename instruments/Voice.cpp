#include "instruments/Voice.h"

#include <algorithm>

#include "instruments/Instrument.h"
#include "instruments/Sample.h"

void CVoice::Start(const VoiceSetup& setup) {
  int audible = 0;
  for (COscillator& osc : m_Osc) {
    osc.m_Active = false;
    osc.m_OutRate = 0.0;
  }
  for (int k = 0; k < OSC_COUNT; ++k) {
    const CSample* source = setup.source[k];
    if (!source) continue;
    // A lone OSC2 plays in slot 0.
    COscillator& osc = m_Osc[k == FM_SLOT ? FM_SLOT : audible++];
    double f = NoteFrequency(setup.note, setup.transpose[k]);
    osc.Start(*source, f, setup.outRate, setup.level[k]);
    if (setup.portamento != 0 && setup.note != setup.lastNote) {
      float from = static_cast<float>(NoteFrequency(setup.lastNote, setup.transpose[k]));
      osc.StartGlide(*source, from, setup.portamento);
    }
  }
  m_OscCount = audible;
  for (int slot = 0; slot < FM_SLOT; ++slot) m_Osc[slot].m_Active = slot < audible;
  m_Fm = setup.source[FM_SLOT] != nullptr;
  m_Note = setup.note;
  m_Serial = setup.serial;
}

void CVoice::Glide() {
  for (int slot = 0; slot < OSC_COUNT; ++slot) {
    if (InUse(slot)) m_Osc[slot].Glide();
  }
}

void CVoice::Bend(double factor) {
  for (int slot = 0; slot < OSC_COUNT; ++slot) {
    if (InUse(slot)) m_Osc[slot].Bend(factor);
  }
}

void CVoice::Detach(const int16_t* data) {
  for (COscillator& osc : m_Osc) {
    if (data && osc.m_Data == data) osc.Detach();
  }
}

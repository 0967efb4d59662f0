/*
 * Runs the oscillators of one note and mixes them into integer samples. Start assigns the sources
 * to slots, and SampleBlock then renders chunks: the FM slot first, whose output modulates the
 * pitch of slot 0, then the audible slots, mixed by level. Its results must match repeated calls
 * of Sample, so a change to the arithmetic of one belongs in the other too. Start leaves m_Free,
 * the envelopes and the filter as they are.
 */
#include "instruments/Voice.h"

#include <algorithm>

#include "instruments/Instrument.h"
#include "instruments/Sample.h"
#include "platform/VectorClones.h"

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
      // Uses the same transpose as the target pitch, so the glide spans just the interval between
      // the two notes.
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

namespace {

// The oscillators' levels over a chunk, built for each vector unit.
QUAVRION_VECTOR_CLONES void AddScaledFm(int* __restrict fm, const int* __restrict pm, int level, int n) {
  // With level 32 a modulator value of 1000 adds (32 * 1000) >> 6 = 500 to the pitch modulation.
  for (int i = 0; i < n; ++i) fm[i] = pm[i] + ((level * fm[i]) >> CVoice::LEVEL_SHIFT);
}

QUAVRION_VECTOR_CLONES void MixTwo(int* __restrict out, const int* __restrict second, int level0, int level1, int n) {
  // Shifts the sum, not each product, as Sample does: levels 1 and 1 with values 32 and 32 give 64
  // >> 6 = 1, where separate shifts would give 0.
  for (int i = 0; i < n; ++i) out[i] = (level0 * out[i] + level1 * second[i]) >> CVoice::LEVEL_SHIFT;
}

QUAVRION_VECTOR_CLONES void Scale(int* out, int level, int n) {
  for (int i = 0; i < n; ++i) out[i] = (level * out[i]) >> CVoice::LEVEL_SHIFT;
}

QUAVRION_VECTOR_CLONES void Clamp16(int* out, int n) {
  for (int i = 0; i < n; ++i) out[i] = std::clamp(out[i], -32768, 32767);
}

}  // namespace

// n must not exceed MAX_CHUNK, the size of the local buffers and of the zero block.
int CVoice::SampleBlock(int* out, const int* pm, int n, bool interpolate) {
  if (n <= 0) return 0;
  const int* given = pm;  // null: no pitch modulation, which the oscillators run faster without
  if (!pm) pm = ZeroExtra();
  // A sample played once can end inside the chunk and stop the voice there;
  // such a voice goes sample by sample.
  bool canFinish = false;
  for (int slot = 0; slot < m_OscCount; ++slot) canFinish = canFinish || m_Osc[slot].CanFinish();
  // With no audible oscillator Sample returns 0 without freeing the voice, so the chunk fills with
  // silence.
  if (canFinish || m_OscCount == 0) {
    int done = 0;
    for (; done < n; ++done) {
      out[done] = Sample(pm[done], interpolate);
      if (m_Free) break;
    }
    // The sample at which the voice became free is not counted.
    return done;
  }
  for (int slot = 0; slot < m_OscCount; ++slot) {
    // None can finish inside this chunk, so one check up front replaces the check per sample.
    if (m_Osc[slot].m_Finished) {
      m_Free = true;
      return 0;
    }
  }
  // Every oscillator keeps its own state, so each runs over the chunk in turn.
  int fm[MAX_CHUNK], second[MAX_CHUNK];
  const int* firstExtra = given;
  if (m_Fm) {
    Tick(m_Osc[FM_SLOT], fm, nullptr, n, interpolate);
    const int level = m_Osc[FM_SLOT].m_Level;
    AddScaledFm(fm, pm, level, n);
    firstExtra = fm;
  }
  Tick(m_Osc[0], out, firstExtra, n, interpolate);
  const int level0 = m_Osc[0].m_Level;
  if (m_OscCount == 2) {
    // Takes the plain modulation, not `fm`: FM reaches slot 0 only.
    Tick(m_Osc[1], second, given, n, interpolate);
    const int level1 = m_Osc[1].m_Level;
    MixTwo(out, second, level0, level1, n);
  } else {
    Scale(out, level0, n);
  }
  if (m_Fm) {
    Clamp16(out, n);
  }
  return n;
}

void CVoice::Tick(COscillator& osc, int* out, const int* extra, int n, bool interpolate) {
  if (interpolate)
    osc.TickBlock<true>(out, extra, n);
  else
    osc.TickBlock<false>(out, extra, n);
}

const int* CVoice::ZeroExtra() {
  static const int zero[MAX_CHUNK] = {};
  return zero;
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
    // The null test keeps a null argument from matching oscillators that have no data.
    if (data && osc.m_Data == data) osc.Detach();
  }
}

// The classic synthesizer's page: descriptors, page values and radio groups.
#include <algorithm>

#include "instruments/PolySynth.h"

namespace {

constexpr uint8_t LABEL = PARAM_KIND_LABEL;
constexpr uint8_t BUTTON = PARAM_KIND_BUTTON;
constexpr uint8_t KNOB = PARAM_KIND_KNOB;
// Aftertouch (43) and Pitchbend (44) have this kind and sit on page 100. They remain rows of the
// table so that SetParam and GetParam find them by id just as they find a knob.
constexpr uint8_t HIDDEN = 0;  // receives controller events only

// Pages: 0 "VCO", 1 envelopes and filter, 2 "LFO", 3 FM and keyboard; 100 is
// never shown.
const ParamDesc DEFAULT_PAGE[SYNTH_PARAMS] = {
    {100, 0, LABEL, 5, 0, 10, 10, 0, 0, 0, "VCO"},
    {101, 0, LABEL, 5, 0, 10, 75, 0, 0, 0, "OSC1"},
    {1, 0, BUTTON, 3, 2, 77, 90, 0, 1, 0, "None"},
    {5, 0, BUTTON, 1, 2, 112, 90, 0, 1, 0, "Tri"},
    {2, 0, BUTTON, 1, 2, 147, 90, 0, 1, 1, "Sine"},
    {3, 0, BUTTON, 1, 2, 182, 90, 0, 1, 0, "Square"},
    {4, 0, BUTTON, 1, 2, 217, 90, 0, 1, 0, "Saw"},
    {7, 0, KNOB, 130, 0, 32, 130, -11, 11, 0, "Semitone"},
    {8, 0, KNOB, 512, 0, 90, 130, -1, 1, 0, "Detune"},
    {6, 0, KNOB, 128, 0, 148, 130, -3, 3, 0, "Octave"},
    {17, 0, KNOB, 128, 0, 206, 130, 0, 64, 32, "OSC1 Level"},
    {102, 0, LABEL, 5, 0, 10, 180, 0, 0, 0, "OSC2"},
    {9, 0, BUTTON, 3, 2, 77, 197, 0, 1, 1, "None"},
    {13, 0, BUTTON, 1, 2, 112, 197, 0, 1, 1, "Tri"},
    {10, 0, BUTTON, 1, 2, 147, 197, 0, 1, 0, "Sine"},
    {11, 0, BUTTON, 1, 2, 182, 197, 0, 1, 0, "Square"},
    {12, 0, BUTTON, 1, 2, 217, 197, 0, 1, 0, "Saw"},
    {15, 0, KNOB, 130, 0, 32, 237, -11, 11, 0, "Semitone"},
    {16, 0, KNOB, 512, 0, 90, 237, -1, 1, 0, "Detune"},
    {14, 0, KNOB, 128, 0, 148, 237, -3, 3, 0, "Octave"},
    {18, 0, KNOB, 128, 0, 206, 237, 0, 64, 32, "OSC2 Level"},
    {19, 0, KNOB, 128, 0, 206, 35, 0, 64, 32, "Noise Level"},
    {20, 0, BUTTON, 6, 0, 32, 35, 0, 1, 1, "Mono"},
    {0, 1, LABEL, 5, 0, 10, 10, 0, 0, 0, "ADSR"},
    {21, 1, KNOB, 0, 0, 32, 60, 0, 1, 0.5f, "Attack"},
    {22, 1, KNOB, 0, 0, 90, 60, 0, 1, 0.5f, "Decay"},
    {23, 1, KNOB, 0, 0, 148, 60, 0, 1, 0.5f, "Sustain"},
    {24, 1, KNOB, 0, 0, 206, 60, 0, 3, 1.5f, "Release"},
    {25, 100, BUTTON, 12, 0, 215, 20, 0, 1, 1, "Enable"},
    {0, 1, LABEL, 5, 0, 10, 120, 0, 0, 0, "VCF"},
    {26, 1, KNOB, 0, 0, 32, 230, 0, 1, 0.5f, "Attack"},
    {27, 1, KNOB, 0, 0, 90, 230, 0, 1, 0.5f, "Decay"},
    {28, 1, KNOB, 0, 0, 148, 230, 0, 1, 0.5f, "Sustain"},
    {29, 1, KNOB, 0, 0, 206, 230, 0, 3, 1.5f, "Release"},
    {32, 1, BUTTON, 4, 0, 215, 140, 0, 1, 0, "Enable"},
    {31, 1, KNOB, 64, 0, 90, 160, 0, 255, 0, "Resonance"},
    {30, 1, KNOB, 192, 0, 148, 160, 128, 32768, 1000, "Cutoff"},
    {0, 2, LABEL, 5, 0, 10, 10, 0, 0, 0, "LFO"},
    {33, 2, KNOB, 0, 0, 32, 50, 0, 12, 8, "Speed"},
    {34, 2, KNOB, 0, 0, 90, 50, 0, 64, 32, "Attack"},
    {36, 2, KNOB, 64, 0, 32, 124, 0, 64, 32, "Vibrato"},
    {35, 2, KNOB, 64, 0, 90, 124, 0, 64, 32, "Tremolo"},
    {37, 2, KNOB, 64, 0, 148, 124, 0, 64, 32, "WahWah"},
    {38, 2, BUTTON, 4, 0, 215, 24, 0, 1, 0, "Enable"},
    {39, 2, BUTTON, 3, 2, 32, 180, 0, 1, 1, "Sine"},
    {40, 2, BUTTON, 1, 2, 72, 180, 0, 1, 0, "Square"},
    {41, 2, BUTTON, 1, 2, 112, 180, 0, 1, 0, "Tri"},
    {42, 2, BUTTON, 1, 2, 152, 180, 0, 1, 0, "Rand"},
    {43, 100, HIDDEN, 66, 0, 0, 0, 0, 64, 0, "Aftertouch"},
    {44, 100, HIDDEN, 64, 0, 0, 0, -32, 32, 0, "Pitchbend"},
    {103, 3, LABEL, 5, 0, 10, 10, 0, 0, 0, "FM Modulation"},
    {70, 3, BUTTON, 4, 2, 215, 24, 0, 1, 0, "Enable"},
    {72, 3, KNOB, 130, 0, 32, 70, -11, 11, 0, "Semitone"},
    {73, 3, KNOB, 512, 0, 90, 70, -1, 1, 0, "Detune"},
    {71, 3, KNOB, 128, 0, 148, 70, -3, 3, 0, "Octave"},
    {80, 3, KNOB, 128, 0, 206, 70, 0, 64, 32, "Level"},
    {104, 3, LABEL, 5, 0, 10, 134, 0, 0, 0, "Keyboard"},
    {81, 3, KNOB, 192, 0, 32, 174, 0, 255, 0, "Portamento"},
    {82, 3, KNOB, 128, 0, 96, 174, 1, 12, 2, "Bend"},
};

}  // namespace

// Copies the table over the synthesizer's own rows, so values changed since then return to the
// table's defaults. This is a plain copy, not the atomic store that SetParam uses, so it must not
// run while another thread reads or writes the page values.
void CPolySynth::LoadDefaultPage() {
  std::copy(DEFAULT_PAGE, DEFAULT_PAGE + SYNTH_PARAMS, m_Params);
  // SetParam and GetParam stop their search at this count, so it has to match the number of rows
  // just copied.
  m_ParamCount = SYNTH_PARAMS;
}

// Hands out the live rows, not a copy: the array still belongs to the synthesizer, and a write
// through the pointer changes what GetParam returns. Both arguments are written without a check,
// so neither may be null.
bool CPolySynth::GetPage(ParamDesc** first, int* count) {
  *first = m_Params;
  *count = SYNTH_PARAMS;
  return true;
}

// Page events (main thread) and replayed controller values (mixing thread)
// both write the page values, so they are relaxed atomic words.
bool CPolySynth::SetParam(int id, double value) {
  for (int i = 0; i < m_ParamCount; ++i) {
    // The first row with the id wins. The "ADSR", "VCF" and "LFO" labels share id 0, so a row that
    // needs a value of its own must have a unique id.
    if (m_Params[i].id == id) {
      // The value is narrowed to float, so GetParam may return a slightly different double: 0.1
      // comes back as about 0.100000001.
      StoreParamValue(&m_Params[i], static_cast<float>(value));
      return true;
    }
  }
  return false;
}

double CPolySynth::GetParam(int id) {
  for (int i = 0; i < m_ParamCount; ++i) {
    if (m_Params[i].id == id) return LoadParamValue(&m_Params[i]);
  }
  // An unknown id reads as 0, the same as a row whose value is 0; SetParam's result does tell the
  // two apart.
  return 0.0;
}

// Covers the ids from first up to, but not including, end. For OSC1, first 1, end 6 and selected 2
// set "Sine" to 1 and ids 1, 3, 4 and 5 to 0. A selected id outside the range switches the whole
// group off. Ids are stored one by one, so a reader on another thread can briefly see two buttons
// on, or none.
void CPolySynth::SetRadioGroup(int first, int end, int selected) {
  for (int id = first; id < end; ++id) SetParam(id, id == selected ? 1.0 : 0.0);
}

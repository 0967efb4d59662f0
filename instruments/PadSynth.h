#pragma once
#include <memory>

#include "instruments/PolySynth.h"
#include "instruments/Sample.h"

class CRealFft;
class CSurface;

constexpr int PAD_PARAMS = 64;
constexpr int PAD_HARMONICS = 32;
constexpr int PAD_TABLE_SIZE = 32768;
constexpr int PAD_PREVIEW_POINTS = 80;

// What one pad table is made from.
struct PadSpectrum {
  float harmonic[PAD_HARMONICS + 1];  // amplitude of harmonic h at [h], -1..1; [0] unused
  float bandwidth;                    // cents, 1..256
  float bwScale;                      // 0..1: how the bandwidth grows with the harmonic
  int stretch;                        // 0: harmonic h at h x f; else at h x (1 + 0.1 h) x f
};

// The Gaussian amplitude spectrum of a pad table: `bins` bins of width
// rate / (2 x bins) Hz for the fundamental `fundamental` Hz.
void PadAmplitudes(const PadSpectrum& spectrum, int rate, double fundamental, float* amp, int bins);

// The classic synthesizer whose OSC1 plays one long, seamlessly looping wave
// table: each harmonic is spread into a Gaussian band of the spectrum whose
// width grows with the harmonic number, every bin gets a random phase, and an
// inverse FFT turns the spectrum into the table. Every change of the pad's
// own settings recomputes the table.
//
// Threads: the table is computed on the main thread without the audio lock
// and only exchanged under it, so playing channels never stall while the
// user drags a harmonic.
class CPadSynth : public CPolySynth {
public:
  CPadSynth();
  ~CPadSynth() override;

  bool HandleEvent(CWidget* widget) override;
  bool GetPage(ParamDesc** first, int* count) override;
  void BindWidget(CWidgetList* list, CWidget* widget) override;
  // Synthesizer body, then bandwidth, scale, stretch, harmonics 0..31 and
  // octave; values outside the page's ranges are brought inside. A body cut
  // short changes nothing and fails.
  bool Load(FILE* file) override;
  bool Save(FILE* file) override;

  // Recomputes the table (showing "Working") and the preview; OSC1 plays the
  // table, OSC2 nothing. Without memory for a new table the old one stays.
  void Build();
  // A tap on the harmonics view: sets the harmonic under it and rebuilds.
  void SetHarmonicAt(int x, int y);
  // The harmonics view: the bars and the preview of one cycle.
  void DrawHarmonics(CSurface* surface);
  void SetHarmonic(int h, float amplitude);
  float Harmonic(int h) const { return h >= 0 && h <= PAD_HARMONICS ? m_Harmonic[h] : 0.0f; }

  CSample m_Table;
  int m_Preview[PAD_PREVIEW_POINTS] = {};  // one cycle of the harmonics, +-18
  int m_Stretch = 0;
  float m_Bandwidth = 30.0f;
  float m_BwScale = 1.0f;
  int m_Octave = 0;
  CWidgetList* m_Page = nullptr;

private:
  void BuildPage();
  bool GenerateTable(CSample& table, double fundamental);
  void BuildPreview();
  void ClampSettings();

  float m_Harmonic[PAD_HARMONICS + 1] = {};
  std::unique_ptr<CRealFft> m_Fft;
};

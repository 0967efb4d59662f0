#pragma once
#include <memory>
#include <string>

#include "instruments/PolySynth.h"
#include "instruments/Sample.h"

class CRealFft;
class CSurface;

constexpr int SAMPLER_PARAMS = 68;
constexpr int SAMPLER_SEARCHED_PARAMS = 66;  // SetParam and GetParam skip "Prev" and "Next"
constexpr int PITCH_FFT_SIZE = 32768;
constexpr double TUNING_TARGET_HZ = 440.0;

// The classic synthesizer with a user sample as OSC1's source: every voice
// plays the sample through the synthesizer's envelopes, filter, LFO and FM,
// transposed to the played note. It loads WAV files (with the loop and root
// note of their sampler chunk), sets and searches loop points, normalizes the
// sample and tunes itself by measuring the sample's pitch.
//
// Threads: everything here but the inherited voice engine runs on the main
// thread. Whatever replaces memory that Render reads is prepared without the
// audio lock and exchanged under it; loop points are written under it.
class CSampler : public CPolySynth {
public:
  CSampler();
  ~CSampler() override;

  bool HandleEvent(CWidget* widget) override;
  // Rebuilds the 68 entries from the synthesizer's page every time.
  bool GetPage(ParamDesc** first, int* count) override;
  void BindWidget(CWidgetList* list, CWidget* widget) override;
  // Synthesizer body, then the sample as a sample record. A body that is cut
  // short or whose sample record is unusable changes nothing and fails.
  bool Load(FILE* file) override;
  bool Save(FILE* file) override;

  // A sound file as OSC1's sample, looped over its whole length when "Loop"
  // is on. With `useLoopChunk` the file's loop (WAV sampler chunk, AIFF
  // markers) also gives the root note and the loop points. A file that cannot
  // be read fails, says why in `why` and keeps the current sample.
  bool LoadSample(const char* path, bool useLoopChunk = false, std::string* why = nullptr);
  // Loop mode from the "Loop" button (2 on, 0 off), over the whole sample.
  void ApplyLoopButton();
  // Moves the selected loop point to `fraction` (0..1) of the sample.
  void SetLoopPointAt(float fraction);
  // which: 0 the loop start, 1 the loop end. False when no point matches.
  bool FindNextMatch(int which);
  bool FindPrevMatch(int which);
  void Normalize();
  // Bisects OSC1's transpose until note 69 measures 440 Hz; reports its
  // progress and result on the status line.
  void AutoTune();
  // The strongest frequency (Hz) of the sample as a voice plays it at the
  // note and transpose for the output rate; 0 when nothing stands out.
  double MeasurePitch(int outRate, int note, double transpose);
  // The sample view: the waveform in the rectangle, loop points in red.
  void DrawSample(CSurface* surface, int x, int y, int width, int height);

  CSample m_Sample;
  CWidgetList* m_Page = nullptr;  // the list last bound, null while none

private:
  void BuildPage();
  bool FindMatch(int which, int direction);
  void MoveLoopPoint(int which, unsigned position);
  void Play();
  void ChooseAndLoad();
  // Widgets of this page whose values the sampler changes itself ("Loop",
  // and OSC1's tuning after AutoTune). Pool widgets outlive the page, so each
  // is checked to still be this sampler's before it is written.
  void RememberWidget(CWidget* widget);
  void RefreshWidget(int id);

  static constexpr int REMEMBERED = 4;
  CWidget* m_Remembered[REMEMBERED] = {};
  std::unique_ptr<CRealFft> m_Fft;
  bool m_ChoosingFile = false;  // a "Load Sample" dialog is open
};

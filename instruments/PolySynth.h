#pragma once
#include <memory>

#include "instruments/Instrument.h"
#include "instruments/Lfo.h"
#include "instruments/Ramp.h"
#include "platform/RelaxedAtomic.h"
#include "instruments/Sample.h"
#include "instruments/SynthPatch.h"
#include "instruments/Voice.h"

constexpr int SYNTH_VOICES = 6;
constexpr int SYNTH_PARAMS = 59;      // the classic synthesizer's page
constexpr int SYNTH_PARAM_ROOM = 69;  // room for the derived instruments' pages
constexpr int SYNTH_WAVE_TABLES = 4;
constexpr int LFO_TABLE_LENGTH = 1024;

// The six-voice subtractive synthesizer, and the voice engine of the whole
// synthesizer family: the sampler and the PadSynth derive from it and change
// only where OSC1's sound comes from, their page and their files.
//
// Threads: Render and the sequencer's note and controller deliveries run on
// the mixing thread; page events on the main thread. Every operation that
// changes voice state or memory that Render reads takes g_AudioLock (it is
// recursive, so callers that already hold it are fine); plain settings are
// relaxed atomics read at the next block.
class CPolySynth : public CInstrument {
public:
  CPolySynth();
  ~CPolySynth() override;

  bool HandleEvent(CWidget* widget) override;
  bool GetPage(ParamDesc** first, int* count) override;
  bool SetSampleRate(int rate) override;
  bool Render(int32_t* buffer, unsigned count) override;
  bool BeginRender(int32_t* buffer, unsigned count, CFilterBatch& batch, int slot) override;
  void FinishRender(int32_t* buffer, unsigned count) override;
  int NoteOn(int note, int velocity) override;
  void NoteOff(int note, const EventRecord* event) override;
  void AllNotesOff(int channel) override;
  bool Load(FILE* file) override;
  bool Save(FILE* file) override;
  // The noise and the random LFO draw from the program's one random source.
  bool SharesState() const override;
  // The noise level, the LFO's switch and its shapes.
  bool ControlMayShare(int param) const override;
  virtual bool SetParam(int id, double value);
  virtual void SetRadioGroup(int first, int end, int selected);
  virtual double GetParam(int id);

  // Setters shared by the page, the patch loader and the slot table's
  // defaults; each also stores the page value.
  void SetWaveform(int osc, int code);
  void SetOscSample(int osc, CSample* sample);
  void SetOscTranspose(int osc, double semitones);
  void SetLevels(int osc1, int osc2, int noise);
  void SetPolyMode(int mode);
  void SetAmpEnvelope(double attack, double decay, double sustain, double release, bool enable);
  void SetFilterEnvelope(double attack, double decay, double sustain, double release, bool enable);
  // False (changing nothing) when a new LFO of another shape cannot be made.
  bool SetLfo(int shape, double speed, int attack, int vibrato, int tremolo, int wahWah,
              bool enable);
  void SetCutoff(int cutoff);
  void SetResonance(int resonance);
  void SetPortamento(int blocks);

  bool Ready() const { return m_Ready; }
  CVoice* Voice(int index) { return m_Voice[index].get(); }

  // Sound fields (the page values live in m_Params).
  CSample m_WaveTable[SYNTH_WAVE_TABLES];  // sine, square, saw, triangle
  RelaxedAtomic<uint8_t> m_Wave[OSC_COUNT];
  RelaxedAtomic<CSample*> m_Source[OSC_COUNT];
  RelaxedAtomic<double> m_Transpose[OSC_COUNT];
  RelaxedAtomic<int> m_Level[OSC_COUNT];
  std::unique_ptr<CLfo> m_Lfo;
  std::unique_ptr<CRamp> m_LfoRamp;
  RelaxedAtomic<double> m_AmpEnv[4];
  RelaxedAtomic<double> m_FilterEnv[4];
  RelaxedAtomic<float> m_LfoSpeed{0.0f};
  RelaxedAtomic<int> m_Vibrato{0};
  RelaxedAtomic<int> m_Tremolo{0};
  RelaxedAtomic<int> m_WahWah{0};
  RelaxedAtomic<int> m_LfoAttack{0};
  RelaxedAtomic<int> m_LfoShape{LFO_SINE};
  RelaxedAtomic<int> m_Resonance{0};
  RelaxedAtomic<int> m_Cutoff{1000};
  RelaxedAtomic<double> m_PitchBend{0.0};
  RelaxedAtomic<int> m_BendRange{2};
  RelaxedAtomic<int> m_Portamento{0};
  RelaxedAtomic<int> m_Noise{0};
  std::unique_ptr<CVoice> m_Voice[SYNTH_VOICES];
  RelaxedAtomic<bool> m_Mono{true};
  RelaxedAtomic<bool> m_FilterOn{false};
  RelaxedAtomic<bool> m_AmpEnvOn{false};
  RelaxedAtomic<bool> m_LfoOn{false};
  uint8_t m_LastNote = 0;
  unsigned m_NoteSerial = 0;

protected:
  // The body as read, checked and clamped, then applied: derived instruments
  // read their whole body before they change anything.
  bool ReadPatch(FILE* file, SynthPatch* patch);
  void ApplyPatch(const SynthPatch& patch);
  SynthPatch CurrentPatch();
  // Voices reading `sample` stop reading it (its data is about to change).
  void DetachVoices(const CSample& sample);
  void LoadDefaultPage();

  ParamDesc m_Params[SYNTH_PARAM_ROOM];
  int m_ParamCount = SYNTH_PARAMS;  // entries that SetParam and GetParam search

private:
  // Settings of one Render call, read once from the shared words.
  struct BlockSettings {
    int noise;  // 0..64
    int cutoff, resonance;
    bool filterOn;
    bool interpolate;
    bool lfo;
    int vibrato, tremolo, wahWah;
  };
  static constexpr int CHUNK = 256;  // samples per pass over the voices

  bool BuildWaveTables();
  int SoundingSlots() const;
  int ChooseVoice() const;
  void FastRelease(int note);
  void ApplyBend(double bend);
  void SetAftertouch(int value);
  void SetTransposeFromPage(int osc, int changedId, float value);
  void ModulationChunk(const BlockSettings& s, int n, int* pm, int* cm, int* am);
  // One sounding voice's chunk between the stages of a pass.
  struct VoiceChunk {
    CVoice* voice;
    int done;  // samples made; fewer than the chunk once the voice has ended
    int gain[CHUNK];
    int x[CHUNK];
    int cutoff[CHUNK];    // the filter's, at most FILTER_MAX_CUTOFF
    int feedback[CHUNK];  // 0..FILTER_MAX_FEEDBACK
    bool steady;          // the same cutoff and feedback all through the chunk
  };
  void PrepareVoice(CVoice& voice, const BlockSettings& s, VoiceChunk& chunk, int n);
  void FilterSettings(const BlockSettings& s, VoiceChunk& chunk, const int* cm);
  void FilterVoices(const BlockSettings& s, VoiceChunk* chunks, int count);
  // Render's steps: the block's settings, and one chunk up to the filters
  // (false when nothing sounds).
  bool StartBlock(BlockSettings* s);
  void RenderChunks(const BlockSettings& s, int32_t* buffer, unsigned count);
  int PrepareChunk(const BlockSettings& s, int32_t* out, int n);
  void AddVoice(const BlockSettings& s, const VoiceChunk& chunk, int32_t* out);
  bool HandleVoiceEvent(int id, float value, int whole, bool controller);
  bool HandleLfoEvent(int id, float value, int whole);

  RelaxedAtomic<bool> m_Ready{false};
  // Work arrays of the LFO path, part of the object so Render never allocates.
  int m_WorkA[CHUNK], m_WorkB[CHUNK];
  int m_ModPm[CHUNK], m_ModCm[CHUNK], m_ModAm[CHUNK];
  int m_Noise15[CHUNK];
  VoiceChunk m_Chunks[SYNTH_VOICES];
  // A block begun by BeginRender and not yet finished: its settings, the
  // chunks prepared, and which of them the batch filters.
  BlockSettings m_PendingSettings{};
  int m_PendingChunks = 0;
  bool m_Pending = false;
  bool m_Batched[SYNTH_VOICES] = {};
};

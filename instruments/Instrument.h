#pragma once
#include <cstdint>
#include <cstdio>

#include "ui/PageOwner.h"

struct EventRecord;

// Instrument type codes of the channel slot table.
constexpr int INSTRUMENT_NONE = 0;
constexpr int INSTRUMENT_POLYSYNTH = 1;
constexpr int INSTRUMENT_SAMPLER = 2;
constexpr int INSTRUMENT_DRUMKIT = 3;
constexpr int INSTRUMENT_PADSYNTH = 4;

// The patch file pattern and the title of the patch dialog of an instrument.
struct PatchType {
  const char* pattern;
  const char* title;
};

// Root of every sound generator. The virtual operations keep this order; the
// defaults are those of an instrument that makes no sound.
class CFilterBatch;

class CInstrument : public CPageOwner {
public:
  bool HandleEvent(CWidget* widget) override {
    (void)widget;
    return true;
  }
  bool GetPage(ParamDesc** first, int* count) override {
    (void)first;
    (void)count;
    return false;
  }
  void BindWidget(CWidgetList* list, CWidget* widget) override {
    (void)list;
    (void)widget;
  }
  virtual bool SetSampleRate(int rate) {
    m_SampleRate = rate;
    return true;
  }
  // Instruments do not use it; it exists because effects share the first slots.
  virtual int ProcessSample(int sample) {
    (void)sample;
    return 0;
  }
  // Fills `count` mono samples at 16-bit scale (values may exceed it); false
  // when nothing was written.
  virtual bool Render(int32_t* buffer, unsigned count) {
    (void)buffer;
    (void)count;
    return true;
  }
  // Returns the note (synth family), pad + 1 (drum kit), 0 when nothing
  // sounded, -1 when no voice could be found.
  virtual int NoteOn(int note, int velocity) {
    (void)note;
    (void)velocity;
    return 0;
  }
  virtual void NoteOff(int note, const EventRecord* event) {
    (void)note;
    (void)event;
  }
  virtual void AllNotesOff(int channel) { (void)channel; }
  // The instrument body at the file's position (patch files, song chunks).
  virtual bool Load(FILE* file) {
    (void)file;
    return true;
  }
  virtual bool Save(FILE* file) {
    (void)file;
    return true;
  }
  // The body as a patch file at `path`, written whole or not at all: a new
  // file renamed over the old one, which a failed write leaves untouched.
  bool SavePatchFile(const char* path);
  // True while Render uses state that other channels also use (the program's
  // one random source): when strips render side by side, such a channel
  // renders with the others that share, one after another in channel order,
  // so that every draw lands where it would in a render on one thread.
  virtual bool SharesState() const { return false; }
  // True when a controller value for page id `param` may change what
  // SharesState says: a strip rendering apart from the others must then
  // rejoin those that share before the value arrives. Judged from the id
  // alone, so that it may be asked while the instrument renders.
  virtual bool ControlMayShare(int param) const {
    (void)param;
    return false;
  }
  // Render in two halves around a filter pass shared by every instrument of
  // the block (see CFilterBatch): BeginRender makes everything up to the
  // filters and adds them to `batch` in `slot`; once the batch has run,
  // FinishRender completes the block. The samples are Render's. An
  // instrument without filters renders whole in BeginRender.
  virtual bool BeginRender(int32_t* buffer, unsigned count, CFilterBatch& batch, int slot) {
    (void)batch;
    (void)slot;
    return Render(buffer, count);
  }
  virtual void FinishRender(int32_t* buffer, unsigned count) {
    (void)buffer;
    (void)count;
  }

  int m_SampleRate = 44100;
  int m_Sounding = 0;  // voice slots in use after the last Render
  const PatchType* m_PatchType = nullptr;
};

// 440 x 2^((note + master tune + transpose - 69) / 12), in double precision.
double NoteFrequency(int note, double transpose);
// The same with transpose 0, truncated to whole Hz.
unsigned NoteFrequencyInt(int note);

#pragma once
#include <atomic>
#include <cstdint>

#include "instruments/Instrument.h"
#include "instruments/Sample.h"

// Playback state of one pad.
struct PadVoice {
  bool m_Active = false;
  int m_Gain = 0;                   // 64 = unity
  int64_t m_Position = 0;           // 24.8 fixed point, in source samples
  int64_t m_StepSize = 0;           // 24.8 fixed point, per output sample
  const int16_t* m_Data = nullptr;  // the pad sample's data while active
  int64_t m_EndPosition = 0;        // 24.8 fixed point: the sample's length
};

// The drum machine: twelve pads, one per pitch class, each a sample played
// once from its start at its own volume and pitch. Any note plays the pad of
// its pitch class, so a drum part can be written in any octave.
class CDrumKit : public CInstrument {
public:
  static constexpr int PAD_COUNT = 12;
  static constexpr int PAGE_ENTRIES = 62;

  CDrumKit();
  ~CDrumKit() override = default;

  bool HandleEvent(CWidget* widget) override;
  bool GetPage(ParamDesc** first, int* count) override;
  void BindWidget(CWidgetList* list, CWidget* widget) override;
  // Clears the buffer and adds every sounding pad, saturating pad by pad.
  bool Render(int32_t* buffer, unsigned count) override;
  // Pad index + 1, or 0 when the pad is empty. Velocity is not clamped.
  int NoteOn(int note, int velocity) override;
  // Takes the audio lock for the exchange only; see the body layout in Save.
  bool Load(FILE* file) override;
  bool Save(FILE* file) override;

  // Loads a WAV file into a pad; "Drumkit: Load Error" naming the file on
  // failure, the pad then empty.
  bool LoadPadSample(int pad, const char* path);
  void ClearPad(int pad);
  // Every pad voice silent. Callers hold the audio lock.
  void StopAllPads();
  // A whole kit from a patch file (the default kit).
  bool LoadPatchFile(const char* path);

  // (note + 3) mod 12: pad 0 is "A".
  static int PadOfNote(int note);

  CSample m_PadSample[PAD_COUNT];
  PadVoice m_PadVoice[PAD_COUNT];
  // Written by the page, read by NoteOn on the mixing thread.
  std::atomic<uint8_t> m_PadVolume[PAD_COUNT];  // 0..128, 64 = unity
  std::atomic<int8_t> m_PadPitch[PAD_COUNT];    // -12..+12 semitones
  // The note buttons of the page last built, refreshed to show which pads
  // hold sounds while they are still bound to this kit.
  CWidget* m_NoteButton[PAD_COUNT] = {};

private:
  // Puts `fresh` in place of the pad's sample under the audio lock, with
  // every pad stopped; the old data ends in `fresh`, to be freed after.
  void ExchangePadSample(int pad, CSample& fresh, bool keepSettings);
  void RefreshNoteButtons();
  void SetPad(int pad, int volume, int pitch);

  ParamDesc m_Page[PAGE_ENTRIES] = {};
  bool m_ChoosingFile = false;  // a "Set" dialog is open
};

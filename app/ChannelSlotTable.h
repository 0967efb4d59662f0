#pragma once
#include <cstdint>

#include "effects/Effect.h"
#include "instruments/Instrument.h"
#include "sequencer/SongSlots.h"

// The single owner of every instrument and effect: for each of the 16
// channels the instrument type and object, and for each of its three insert
// slots the effect type and object. Objects are created here by type code,
// given their defaults, handed to the audio engine's strips (which only
// borrow them) and taken back under the audio lock before they are deleted.
// Main thread only.
class CChannelSlotTable : public CSongSlots {
public:
  static constexpr int kChannels = 16;
  static constexpr int kSlots = 3;
  static constexpr int kMaxInstrumentType = INSTRUMENT_PADSYNTH;

  CChannelSlotTable();
  ~CChannelSlotTable() override = default;
  CChannelSlotTable(const CChannelSlotTable&) = delete;
  CChannelSlotTable& operator=(const CChannelSlotTable&) = delete;

  // True when the channel's type changed. The same type keeps the instrument
  // and its settings; a type the program cannot create leaves the channel
  // empty and returns false.
  bool SetInstrumentType(int channel, int type) override;
  void RemoveInstrument(int channel) override;
  void RemoveAllInstruments();
  // True when an effect was created (the strip may still refuse to run it).
  bool SetEffect(int channel, int slot, int type) override;
  void RemoveEffectSlot(int channel, int slot);
  void RemoveAllEffects();
  // Every channel's instrument puts its sounding voices into release.
  void ReleaseAllNotes();

  int GetInstrumentType(int channel) const override;
  CInstrument* GetInstrumentObject(int channel) const override;
  int GetEffectType(int channel, int slot) const override;
  CEffect* GetEffectObject(int channel, int slot) const override;

  uint8_t m_InstrumentType[kChannels];
  CInstrument* m_Instruments[kChannels];
  CEffect* m_Effects[kChannels][kSlots];
  uint8_t m_EffectType[kChannels][kSlots];

protected:
  // The status line; the application shows it (centred, 1000 ms).
  virtual void ReportStatus(const char* text) { (void)text; }
  // The default drum kit's file beside the program.
  virtual void DefaultKitPath(char* path, unsigned size) const;

private:
  static bool IsChannel(int channel) { return channel >= 0 && channel < kChannels; }
  static bool IsSlot(int slot) { return slot >= 0 && slot < kSlots; }
  void LoadDefaultKit(CInstrument* kit);
};

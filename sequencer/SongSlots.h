#pragma once

class CInstrument;
class CEffect;

// What a song file needs of the channel slot table, which the application
// owns: which instrument and effects each channel holds, and the operations
// that recreate them with their defaults.
class CSongSlots {
public:
  virtual ~CSongSlots() = default;
  virtual int GetInstrumentType(int channel) const = 0;
  virtual CInstrument* GetInstrumentObject(int channel) const = 0;
  virtual int GetEffectType(int channel, int slot) const = 0;
  virtual CEffect* GetEffectObject(int channel, int slot) const = 0;
  virtual void RemoveInstrument(int channel) = 0;
  virtual bool SetInstrumentType(int channel, int type) = 0;
  virtual bool SetEffect(int channel, int slot, int type) = 0;
};

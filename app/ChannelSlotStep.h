#pragma once
#include <cstdint>
#include <vector>

#include "sequencer/EditStep.h"

class CChannelSlotTable;

// A step that changed instruments or insert effects: for each slot touched,
// its type and the body its object saved (every setting it keeps), before
// and after. Undo and redo make the object anew from the type and load the
// body into it, as a song load does.
class CChannelSlotStep : public CEditStep {
public:
  static constexpr int kInstrumentSlot = -1;  // `slot` of an instrument; 0..2 are insert slots

  struct SlotState {
    int type = 0;
    std::vector<uint8_t> body;
  };
  struct SlotChange {
    int channel = 0;
    int slot = kInstrumentSlot;
    SlotState before, after;
  };

  // What the slot holds now.
  static SlotState Capture(const CChannelSlotTable& slots, int channel, int slot);

  CChannelSlotStep(std::string name, CChannelSlotTable& slots) : CEditStep(std::move(name)), m_Slots(slots) {}
  // Keeps the change when the slot is not as it was; false when it is.
  bool Add(int channel, int slot, SlotState before);
  bool Empty() const { return m_Changes.empty(); }

  bool Undo(EditTarget& target) override;
  bool Redo(EditTarget& target) override;
  size_t Bytes() const override;

private:
  bool Restore(int channel, int slot, const SlotState& state);

  CChannelSlotTable& m_Slots;
  std::vector<SlotChange> m_Changes;
};

/*
 * Records changes to instrument and effect slots and plays them backwards or forwards. Capture
 * takes a slot's type and saved body; the caller captures once before its change, and Add captures
 * again after it. Undo and Redo both go through Restore, which empties the slot, makes a new
 * object and loads the body, so pointers to the old object do not survive.
 */
#include "app/ChannelSlotStep.h"

#include <cstdio>
#include <cstdlib>

#include "app/ChannelSlotTable.h"
#include "audio/AudioLock.h"
#include "effects/Effect.h"
#include "instruments/Instrument.h"

namespace {
// The object's body written into memory.
template <typename Object>
std::vector<uint8_t> SaveBody(Object* object) {
  std::vector<uint8_t> body;
  if (!object) return body;
  char* buffer = nullptr;
  size_t size = 0;
  FILE* stream = open_memstream(&buffer, &size);
  if (!stream) return body;
  const bool saved = object->Save(stream);
  // open_memstream brings buffer and size up to date only on a flush or close, so the stream is
  // closed before they are read.
  std::fclose(stream);
  if (saved && buffer) body.assign(buffer, buffer + size);
  std::free(buffer);
  return body;
}

// Read from memory under the audio lock, as a song load does, so that the
// lock never waits on the disk.
template <typename Object>
bool LoadBody(Object* object, const std::vector<uint8_t>& body) {
  // An empty body loads nothing and leaves the new object with its defaults; only a missing object
  // fails here.
  if (!object || body.empty()) return object != nullptr;
  FILE* stream = fmemopen(const_cast<uint8_t*>(body.data()), body.size(), "rb");
  if (!stream) return false;
  bool loaded;
  {
    CLockGuard lock(g_AudioLock);
    loaded = object->Load(stream);
  }
  std::fclose(stream);
  return loaded;
}
}  // namespace

CChannelSlotStep::SlotState CChannelSlotStep::Capture(const CChannelSlotTable& slots, int channel, int slot) {
  SlotState state;
  if (slot == kInstrumentSlot) {
    state.type = slots.GetInstrumentType(channel);
    state.body = SaveBody(slots.GetInstrumentObject(channel));
  } else {
    state.type = slots.GetEffectType(channel, slot);
    state.body = SaveBody(slots.GetEffectObject(channel, slot));
  }
  return state;
}

bool CChannelSlotStep::Add(int channel, int slot, SlotState before) {
  SlotState after = Capture(m_Slots, channel, slot);
  // The same type chosen again starts from the defaults: a change too.
  const bool changed = before.type != after.type || before.body != after.body || before.type != 0;
  if (!changed) return false;
  m_Changes.push_back(SlotChange{channel, slot, std::move(before), std::move(after)});
  return true;
}

bool CChannelSlotStep::Restore(int channel, int slot, const SlotState& state) {
  if (slot == kInstrumentSlot) {
    // Removed first because SetInstrumentType refuses the type the channel already has and would
    // keep the old object.
    m_Slots.RemoveInstrument(channel);
    if (state.type == 0) return true;
    return m_Slots.SetInstrumentType(channel, state.type) && LoadBody(m_Slots.GetInstrumentObject(channel), state.body);
  }
  m_Slots.RemoveEffectSlot(channel, slot);
  if (state.type == 0) return true;
  return m_Slots.SetEffect(channel, slot, state.type) && LoadBody(m_Slots.GetEffectObject(channel, slot), state.body);
}

bool CChannelSlotStep::Undo(EditTarget&) {
  bool ok = true;
  // Newest first: when one slot went from type 2 to 5 and then to 1, undo passes 5 and ends at 2.
  for (auto change = m_Changes.rbegin(); change != m_Changes.rend(); ++change)
    ok = Restore(change->channel, change->slot, change->before) && ok;
  return ok;
}

bool CChannelSlotStep::Redo(EditTarget&) {
  bool ok = true;
  // Restore stands left of &&, so one failure does not skip the changes after it.
  for (const SlotChange& change : m_Changes) ok = Restore(change.channel, change.slot, change.after) && ok;
  return ok;
}

size_t CChannelSlotStep::Bytes() const {
  size_t bytes = sizeof *this + Name().capacity();
  for (const SlotChange& change : m_Changes)
    bytes += sizeof change + change.before.body.capacity() + change.after.body.capacity();
  return bytes;
}

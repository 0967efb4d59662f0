#include "app/ChannelSlotTable.h"

#include <cstdio>

#include "audio/AudioEngine.h"
#include "audio/AudioLock.h"
#include "instruments/DrumKit.h"
#include "instruments/InstrumentFactory.h"
#include "platform/FileLocations.h"
#include "platform/ProgramGlobals.h"

CChannelSlotTable::CChannelSlotTable() {
  for (int channel = 0; channel < kChannels; ++channel) {
    m_InstrumentType[channel] = INSTRUMENT_NONE;
    m_Instruments[channel] = nullptr;
    for (int slot = 0; slot < kSlots; ++slot) {
      m_Effects[channel][slot] = nullptr;
      m_EffectType[channel][slot] = EFFECT_NONE;
    }
  }
}

void CChannelSlotTable::RemoveInstrument(int channel) {
  if (!IsChannel(channel)) return;
  // The strip lets go under the lock first, so no mix can see a deleted object.
  g_Engine.DetachInstrument(channel);
  if (m_Instruments[channel]) DeleteInstrument(m_Instruments[channel], m_InstrumentType[channel]);
  m_InstrumentType[channel] = INSTRUMENT_NONE;
  m_Instruments[channel] = nullptr;
}

bool CChannelSlotTable::SetInstrumentType(int channel, int type) {
  if (!IsChannel(channel) || type == m_InstrumentType[channel]) return false;
  RemoveInstrument(channel);
  if (type == INSTRUMENT_NONE) return true;
  if (type < 0 || type > kMaxInstrumentType) return true;  // an unknown type creates nothing
  CInstrument* instrument = CreateInstrument(type);
  if (!instrument) return false;
  g_Engine.AttachInstrument(instrument, channel);
  m_Instruments[channel] = instrument;
  ApplyInstrumentDefaults(instrument, type);
  if (type == INSTRUMENT_DRUMKIT) LoadDefaultKit(instrument);
  m_InstrumentType[channel] = static_cast<uint8_t>(type);
  return true;
}

void CChannelSlotTable::DefaultKitPath(char* path, unsigned size) const {
  snprintf(path, size, "%s/gm.drumkit", CurrentFileLocations().bundledPatches.c_str());
}

void CChannelSlotTable::LoadDefaultKit(CInstrument* kit) {
  char path[kMaxPath + 32];
  DefaultKitPath(path, sizeof path);
  // The kit takes the audio lock itself for the exchange; without the file
  // it stays on the channel with empty pads.
  if (!static_cast<CDrumKit*>(kit)->LoadPatchFile(path)) ReportStatus("Missing Patch: GM.DRUMKIT");
}

void CChannelSlotTable::RemoveAllInstruments() {
  for (int channel = 0; channel < kChannels; ++channel) RemoveInstrument(channel);
}

void CChannelSlotTable::RemoveEffectSlot(int channel, int slot) {
  if (!IsChannel(channel) || !IsSlot(slot)) return;
  g_Engine.RemoveEffect(channel, slot);
  delete m_Effects[channel][slot];
  m_Effects[channel][slot] = nullptr;
  m_EffectType[channel][slot] = EFFECT_NONE;
}

bool CChannelSlotTable::SetEffect(int channel, int slot, int type) {
  if (!IsChannel(channel) || !IsSlot(slot)) return false;
  RemoveEffectSlot(channel, slot);
  CEffect* effect = CreateEffect(type);
  if (!effect) return false;
  // A strip that refuses the effect (no memory for its buffers) leaves it
  // out of the mix; the table keeps it all the same.
  g_Engine.InsertEffect(effect, channel, slot);
  m_Effects[channel][slot] = effect;
  m_EffectType[channel][slot] = static_cast<uint8_t>(type);
  return true;
}

void CChannelSlotTable::RemoveAllEffects() {
  for (int channel = 0; channel < kChannels; ++channel)
    for (int slot = 0; slot < kSlots; ++slot) RemoveEffectSlot(channel, slot);
}

void CChannelSlotTable::ReleaseAllNotes() {
  CLockGuard lock(g_AudioLock);  // notes from the main thread must not race a Render
  for (int channel = 0; channel < kChannels; ++channel)
    if (m_Instruments[channel]) m_Instruments[channel]->AllNotesOff(channel);
}

int CChannelSlotTable::GetInstrumentType(int channel) const {
  return IsChannel(channel) ? m_InstrumentType[channel] : INSTRUMENT_NONE;
}

CInstrument* CChannelSlotTable::GetInstrumentObject(int channel) const {
  return IsChannel(channel) ? m_Instruments[channel] : nullptr;
}

int CChannelSlotTable::GetEffectType(int channel, int slot) const {
  return IsChannel(channel) && IsSlot(slot) ? m_EffectType[channel][slot] : EFFECT_NONE;
}

CEffect* CChannelSlotTable::GetEffectObject(int channel, int slot) const {
  return IsChannel(channel) && IsSlot(slot) ? m_Effects[channel][slot] : nullptr;
}

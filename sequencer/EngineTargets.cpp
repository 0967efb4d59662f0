/*
 * Answers the sequencer's requests for instruments, strips and effects from the audio engine, and
 * connects the two: the sequencer gets its targets and live input before the engine gets the tick
 * hook.
 */
#include "sequencer/EngineTargets.h"

#include "audio/AudioEngine.h"
#include "sequencer/Sequencer.h"

CInstrument* CEngineTargets::GetInstrument(int channel) { return m_Engine.GetInstrument(channel); }

CPageOwner* CEngineTargets::GetStrip(int channel) { return m_Engine.GetStrip(channel); }

CEffect* CEngineTargets::GetEffect(int channel, int slot) {
  CChannelStrip* strip = m_Engine.GetStrip(channel);
  return strip ? strip->GetEffect(slot) : nullptr;
}

void CEngineTargets::MetronomeClick(bool accent) { m_Engine.MetronomeClick(accent); }

void CEngineTargets::NotifyEffects(int barTicks) { m_Engine.NotifyEffects(barTicks); }

void CEngineTargets::ReleaseAllNotes() {
  for (int channel = 0; channel < CAudioEngine::kMaxChannels; ++channel) {
    // Channels without an instrument are skipped.
    if (CInstrument* instrument = m_Engine.GetInstrument(channel)) instrument->AllNotesOff(channel);
  }
}

void ConnectSequencerToEngine() {
  // Static because the sequencer is handed its address, which must outlive this call.
  static CEngineTargets targets(g_Engine);
  g_Sequencer.SetTargets(&targets);
  g_Sequencer.SetLiveInput(&g_LiveInput);
  g_Engine.SetSequencerTick(CSequencer::TickHook, &g_Sequencer);
}

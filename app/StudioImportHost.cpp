/*
 * Carries out the import command's requests by passing each one to the studio, the audio engine or
 * a global function. It keeps no state besides the studio reference, so that studio must outlive
 * it.
 */
#include "app/StudioImportHost.h"

#include "app/StatusMessage.h"
#include "app/Studio.h"
#include "audio/AudioEngine.h"
#include "sequencer/Sequencer.h"

void CStudioImportHost::ShowStatusNow(const char* text, uint32_t duration) { m_Studio.ShowStatusNow(text, duration); }

void CStudioImportHost::ShowStatus(const char* text, uint32_t duration) {
  ::ShowStatus(text, kStatusCentred, kStatusY, 0, duration);
}

void CStudioImportHost::ResetMixer() {
  m_Studio.RemoveAllEffects();
  g_Engine.ResetMixer();
  m_Studio.RefreshScreen();
}

void CStudioImportHost::RemoveInstrument(int channel) { m_Studio.RemoveInstrument(channel); }

bool CStudioImportHost::SetInstrumentType(int channel, int type) { return m_Studio.SetInstrumentType(channel, type); }

CInstrument* CStudioImportHost::GetInstrument(int channel) { return m_Studio.GetInstrumentObject(channel); }

// The strip's setters also write its page values, so its mixer page shows them.
void CStudioImportHost::SetMix(int channel, int volume, int pan) {
  // A channel without a strip is skipped silently.
  CChannelStrip* strip = g_Engine.GetStrip(channel);
  if (!strip) return;
  strip->SetVolume(volume);
  strip->SetPan(pan);
}

// The `::` reaches the global function; without it this method would call itself without end.
void CStudioImportHost::RebuildPlayList() { ::RebuildPlayList(); }

void CStudioImportHost::ShowTrackScreen() { m_Studio.ShowScreen(SCREEN_TRACKS); }

#include "app/StudioImportHost.h"

#include "app/StatusMessage.h"
#include "app/Studio.h"
#include "audio/AudioEngine.h"
#include "sequencer/Sequencer.h"

void CStudioImportHost::ShowStatusNow(const char* text, uint32_t duration) { m_Studio.ShowStatusNow(text, duration); }

void CStudioImportHost::ShowStatus(const char* text, uint32_t duration) {
  ::ShowStatus(text, kStatusCentred, kStatusY, 0, duration);
}

void CStudioImportHost::ClearMutesAndSolo() {
  g_Engine.SetSolo(0);
  for (int channel = 0; channel < CChannelSlotTable::kChannels; ++channel) g_Engine.SetMute(channel, false);
  m_Studio.RefreshScreen();
}

void CStudioImportHost::RemoveInstrument(int channel) { m_Studio.RemoveInstrument(channel); }

bool CStudioImportHost::SetInstrumentType(int channel, int type) { return m_Studio.SetInstrumentType(channel, type); }

void CStudioImportHost::RebuildPlayList() { ::RebuildPlayList(); }

void CStudioImportHost::ShowTrackScreen() { m_Studio.ShowScreen(SCREEN_TRACKS); }

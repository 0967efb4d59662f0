#pragma once
#include "app/MidiImportCommand.h"

class CStudio;

// What the "Import" command needs from the running studio: its status line,
// the mixer's mutes and solo, its channel slot table, the play list and the
// track screen.
class CStudioImportHost : public CMidiImportHost {
public:
  explicit CStudioImportHost(CStudio& studio) : m_Studio(studio) {}
  void ShowStatusNow(const char* text, uint32_t duration) override;
  void ShowStatus(const char* text, uint32_t duration) override;
  void ResetMixer() override;
  void RemoveInstrument(int channel) override;
  bool SetInstrumentType(int channel, int type) override;
  CInstrument* GetInstrument(int channel) override;
  void SetMix(int channel, int volume, int pan) override;
  void RebuildPlayList() override;
  void ShowTrackScreen() override;

private:
  CStudio& m_Studio;
};

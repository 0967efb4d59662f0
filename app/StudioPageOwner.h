#pragma once
#include "app/ChannelPageOwner.h"
#include "ui/PageOwner.h"

class CStudio;

// The application's own controls: the scroll bars of the track and
// piano-roll screens and the track list's mute and solo buttons here; the
// instrument type, effect slot and master mixer controls, with their pages,
// in the channel pages. Each id range has its handler; the file commands
// join the same table. Main thread only.
class CStudioPageOwner : public CPageOwner {
public:
  // Widget ids.
  static constexpr int kPitchBar = 100;      // piano roll: the lowest pitch shown, 0..96
  static constexpr int kPianoRollBar = 101;  // piano roll: the view start in steps
  static constexpr int kTrackBar = 102;      // track screen: the view start in steps
  static constexpr int kTrackListBar = 103;  // track screen: 4 - the first track shown
  static constexpr int kFirstMute = 500, kFirstSolo = 600;
  static constexpr int kTracks = 16;

  explicit CStudioPageOwner(CStudio& studio) : m_Studio(studio), m_ChannelPages(studio) {}

  bool HandleEvent(CWidget* widget) override;
  // The application's pages: the instrument type (0) and the effect-slot controls (1).
  bool GetPage(ParamDesc** first, int* count) override { return m_ChannelPages.GetPage(first, count); }

private:
  bool SetTopPitch(float value);
  bool SetViewStart(float value);
  bool ScrollTrackList(float value);
  bool MuteTrack(int channel, float value);
  bool SoloTrack(int channel, float value);

  CStudio& m_Studio;
  CChannelPageOwner m_ChannelPages;
};

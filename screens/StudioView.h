#pragma once

// The screen state the studio holds and every screen reads: which screen and
// which of its views is shown, the track list's scroll and cursor, the piano
// roll's tool and pitch range. Main thread only.
struct CStudioView {
  int m_Screen = 1;          // 1 tracks, 2 piano roll, 3 instrument, 4 mixer, 5 resources
  int m_InstrumentPage = 0;  // 0 instrument type, 1 patches, 2 and up the instrument's own pages
  int m_MixerPage = 1;       // 1 channel strip, 2 effects, 3 master mixer
  int m_ResourcesPage = 0;   // 0 load song, 1 save song, 2 preferences
  int m_FirstTrack = 0;      // first visible row of the track screen, 0..4
  int m_CursorRow = 0;       // the current channel's row, 0..11
  int m_EditTool = 0;        // piano roll: 0 move, 1 pen, 2 eraser
  int m_EditZoom = 0;        // zoom chosen in the edit menu
  int m_FirstMixerChannel = 0;  // first column of the master mixer, 0..11
  double m_TopPitch = 36.0;     // piano roll: pitch of the bottom row
  int m_ScrollPosition = 0;     // the track and piano-roll screens' horizontal scroll bar
};

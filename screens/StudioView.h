#pragma once

// A rubber band or a selected range as the grids show it: a tick range and,
// on the track screen, a range of tracks, on the piano roll a range of
// pitches (both ends included).
struct CSelectionBox {
  bool m_Active = false;
  int m_StartTick = 0, m_EndTick = 0;
  int m_Low = 0, m_High = 0;
};

// What the piano roll's controller lane shows: parameter 0 is the notes'
// velocities ("Volume"); any other is that parameter id of the source.
constexpr int LANE_VELOCITY = 0;

// The screen state the studio holds and every screen reads: which screen and
// which of its views is shown, the track list's scroll and cursor, the piano
// roll's tool, pitch range and lane. Main thread only.
struct CStudioView {
  int m_Screen = 1;          // 1 tracks, 2 piano roll, 3 instrument, 4 mixer, 5 resources
  int m_InstrumentPage = 0;  // 0 instrument type, 1 patches, 2 and up the instrument's own pages
  int m_MixerPage = 1;       // 1 channel strip, 2 effects, 3 master mixer
  int m_ResourcesPage = 0;   // 0 load song, 1 save song, 2 preferences
  int m_FirstTrack = 0;      // first visible row of the track screen, 0..4
  int m_CursorRow = 0;       // the current channel's row; outside 0..11 when it is scrolled out of view
  int m_EditTool = 0;        // piano roll: 0 move, 1 pen, 2 eraser
  int m_EditZoom = 0;        // zoom chosen in the edit menu
  int m_FirstMixerChannel = 0;  // first column of the master mixer, 0..11
  double m_TopPitch = 36.0;     // piano roll: pitch of the bottom row; the rows show it to it + 23
  int m_ScrollPosition = 0;     // the track and piano-roll screens' horizontal scroll bar
  // Controller lane: the parameter list it comes from (the controller
  // target: 0 instrument, 1 mixer channel, 2..4 effect slots 1..3), the
  // parameter id (LANE_VELOCITY for the notes' velocities), and what the
  // parameter's description says: switch-like, and its range.
  int m_LaneSource = 0;
  int m_LaneParam = LANE_VELOCITY;
  bool m_LaneSwitch = false;
  float m_LaneMinimum = 0.0f, m_LaneMaximum = 64.0f;
  CSelectionBox m_Selection;  // drawn over the grid while active
};

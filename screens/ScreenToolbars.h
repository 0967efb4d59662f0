#pragma once
#include "ui/Toolbar.h"

// Command ids of the transport toolbar's buttons.
constexpr int TRANSPORT_LOOP = 1;
constexpr int TRANSPORT_RETURN = 2;
constexpr int TRANSPORT_REWIND = 3;
constexpr int TRANSPORT_STOP = 4;
constexpr int TRANSPORT_PAUSE = 5;
constexpr int TRANSPORT_PLAY = 6;
constexpr int TRANSPORT_FORWARD = 7;
constexpr int TRANSPORT_END = 8;

// Command ids of the screen selector: the screen each one shows.
constexpr int SELECT_TRACKS = 13;
constexpr int SELECT_PIANO_ROLL = 12;
constexpr int SELECT_INSTRUMENT = 10;
constexpr int SELECT_MIXER = 11;
constexpr int SELECT_RESOURCES = 14;

// The five toolbars: the transport above the track and piano-roll screens,
// the screen selector at the bottom of every screen, and the sub-page
// toolbars of the instrument, mixer and resources screens. Built once at
// start-up; they live until exit.
struct CScreenToolbars {
  CToolbar m_Transport;
  CToolbar m_Screens;
  CToolbar m_Instrument;
  CToolbar m_Mixer;
  CToolbar m_Resources;

  // Loads their images and adds their buttons.
  void Build();
  // The sub-page toolbar of a screen (null for the track and piano-roll screens).
  CToolbar* SubPageToolbar(int screen);
  // Presses the sub-page button of `page` (the toolbar's button index).
  void SelectSubPage(int screen, int index);
};

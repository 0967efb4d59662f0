#pragma once
#include <cstdint>
#include <functional>

#include "app/Application.h"
#include "app/AudioWatch.h"
#include "app/Autosave.h"
#include "app/ChannelSlotStep.h"
#include "app/ChannelSlotTable.h"
#include "app/FrameRateMeter.h"
#include "app/InputDispatcher.h"
#include "app/ResourcesPageOwner.h"
#include "app/LiveMidi.h"
#include "app/LiveRecording.h"
#include "app/StudioPageOwner.h"
#include "app/TransportCommands.h"
#include "gfx/ScreenSurface.h"
#include "platform/MessageQueue.h"
#include "platform/Window.h"
#include "screens/InstrumentScreen.h"
#include "screens/MixerScreen.h"
#include "screens/PatchView.h"
#include "screens/PianoRollScreen.h"
#include "screens/ResourcesScreen.h"
#include "screens/ScreenToolbars.h"
#include "screens/StudioView.h"
#include "screens/TrackScreen.h"
#include "sequencer/EditHistory.h"
#include "sequencer/Sequencer.h"
#include "sequencer/SongEditor.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"
#include "ui/FileList.h"

// Screens (m_Screen).
constexpr int SCREEN_TRACKS = 1;
constexpr int SCREEN_PIANO_ROLL = 2;
constexpr int SCREEN_INSTRUMENT = 3;
constexpr int SCREEN_MIXER = 4;
constexpr int SCREEN_RESOURCES = 5;

// Song save options (m_SaveOptions): the optional chunks a save writes.
constexpr int SAVE_MIXER = 1;
constexpr int SAVE_PATCHES = 2;
constexpr int SAVE_EFFECTS = 4;
constexpr int SAVE_CONTROLLERS = 8;
constexpr int SAVE_ALL = SAVE_MIXER | SAVE_PATCHES | SAVE_EFFECTS | SAVE_CONTROLLERS;

// How start-up goes beyond the handheld's fixed order: the desktop's additions and
// what tests need.
struct StudioOptions {
  bool showSplash = true;
  // A song or Standard MIDI File to open once the studio is up (null: none).
  const char* openFile = nullptr;
  // How often an unsaved song is written to the backup, ms (tests shorten it).
  uint32_t autosaveIntervalMs = CAutosave::kDefaultIntervalMs;
  // SIGINT asks about an unsaved song, as the user's own exit does (someone
  // at the terminal can answer); otherwise it ends the studio as SIGTERM does.
  bool interruptAsks = false;
  // `--audio`: a SoundOutput's number for this run; -1 takes the preference.
  int soundOutput = -1;
};

// The application: owns the window, the screen state and what is drawn each
// frame. One exists for the whole run (g_Studio); all of it runs on the main
// thread.
class CStudio : public CApplication, public CChannelSlotTable, public CStudioView {
public:
  // Window creation: initialises the application and everything the first
  // frame needs. False refuses the window.
  bool OnCreate(CWindow* window, const StudioOptions& options = StudioOptions());
  // The window procedure: every message the main loop takes.
  void HandleMessage(const Message& message);

  void Exit() override;
  void LoadResources() override;
  bool RequestClose() override;
  void DrawFrame() override;
  void HandleInput(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

  // Clears the status message, draws a whole frame, then draws text at once
  // so that it is on screen before a long operation starts.
  void ShowStatusNow(const char* text, uint32_t duration);

  // Switches to screen 1..5 and enters its current view.
  void ShowScreen(int screen);
  // Enters the current screen's view again (after a view or channel change).
  void RefreshScreen();
  CScreen& CurrentScreen();
  CTrackScreen& TrackScreen() { return m_TrackScreen; }
  // The track list shows tracks first..first + 11 with the cursor on `row`;
  // the current channel is first + row. The screen is entered again.
  void SetChannelView(int first, int row);
  // Moves the current channel by one, scrolling the track list when the
  // cursor would leave it.
  void StepChannel(int delta);
  // A new tempo for the song; a playing song carries on at it from where it is.
  void ApplyTempo(int bpm);
  // The bar of the time signature, beats of the current length.
  void ApplyMetre(int beatsPerBar);
  void RenameTrack(int track, const char* name);
  // Takes back the last step of the history (or does again the last one
  // taken back) and says so on the status line ("Undo Move Notes").
  void UndoEdit();
  void RedoEdit();
  // The controller lane shows this parameter of this source (LANE_VELOCITY:
  // the notes' velocities).
  void SelectLane(int source, int param);
  void ShowEditMenu(int x, int y) { m_Input.ShowEditMenu(x, y); }
  CMixerScreen& MixerScreen() { return m_MixerScreen; }
  // The current screen's widgets, or null.
  CWidgetList* CurrentWidgets() { return CurrentScreen().Widgets(); }
  // Enters the screen again once the input being handled is done (a page
  // control replaced the object its page shows).
  void RequestScreenRefresh() { m_ScreenRefreshDue = true; }
  // Opens a song file or imports a Standard MIDI File by track; on failure
  // says "Load Error" and leaves an empty song.
  bool OpenFile(const char* path);
  // OpenFile for a file that replaces the open song (handed to the running
  // studio, dropped on it): asks about unsaved changes first; false when the
  // user kept the song or the file did not open.
  bool ReplaceSongWithFile(const char* path);
  // Ends the studio once the input being handled is done, without asking:
  // the caller has asked about unsaved changes already.
  void CloseAnswered();
  // Saves the song as the song menu does (the save dialog, then "Song Saved"
  // or "Save Error"); true when it was saved.
  bool SaveCurrentSong();
  // Imports a Standard MIDI File (MIDI_IMPORT_*) into the open song as one
  // step of the history, with the instruments it chose.
  bool ImportMidi(const char* path, int mode);
  // Makes a change of one instrument (slot CChannelSlotStep::kInstrumentSlot)
  // or insert slot a step of the history, with the object's settings.
  void RecordSlotChange(const char* name, int channel, int slot, const std::function<void()>& change);
  // The main loop's turn for the backup.
  void PollAutosave(uint32_t now) { m_Autosave.Poll(now); }
  // SIGTERM or SIGHUP: the unsaved song goes to the backup, which outlives
  // the exit that follows.
  void OnTerminationRequest();
  // SIGINT outside any popup: asks about unsaved changes as the user's own
  // exit does when someone can answer, otherwise ends as SIGTERM does.
  void OnInterruptRequest();
  // The window title names the current song's file, marked "*" while it
  // has changes not saved.
  void UpdateTitle();
  // Mixing cannot keep up: stops playback and shows the "CPU" picture until
  // the user dismisses it.
  void HandleCpuOverload();
  // True once since input was handled: the main loop then draws at once.
  bool TakeInputRedraw();

  bool IsActive() const { return m_Active; }
  const CFrameRateMeter& FrameRate() const { return m_FrameRate; }

  CWindow* m_Window = nullptr;
  bool m_Active = false;  // frames are drawn only while set
  int m_SaveOptions = SAVE_ALL;
  CScreenSurface m_Surface;  // every frame is drawn into it
  CScreenToolbars m_Toolbars;
  CTransportCommands m_TransportCommands{m_Toolbars.m_Transport, *this};
  CStudioPageOwner m_PageOwner{*this};
  // Every edit of the song's notes and points goes through it.
  CSongEditor m_SongEditor{midi, clipboard, g_Transport, g_Sequencer};
  // Every change to the song, to take back and to do again.
  CEditHistory m_History{m_SongEditor, EditTarget{midi, clipboard, g_Transport, g_Sequencer}};
  CAutosave m_Autosave{*this};
  // The one file list the song and patch views aim at their folders, and the
  // owner of their pages and of the preferences.
  CFileList m_FileList;
  CResourcesPageOwner m_FilePages{*this};
  // A tap the widgets left: the file list takes it when it is on screen.
  bool TapFileList(int x, int y);
  CLiveRecording m_Recording;  // what is played live goes into the song
  CLiveMidi m_Midi;

protected:
  void ReportStatus(const char* text) override;

private:
  void InitialiseApplication(int soundOutput);
  void AllocateTrackStorage();
  void ResetPlayState();
  void LoadScreenBitmaps();
  void OnDestroy();
  bool BeginDraw();
  void EndDraw();
  void TakeSequencerRecords();
  void ClearSong();
  void SetUpFileList();

  CFrameRateMeter m_FrameRate;
  CAudioWatch m_AudioWatch;
  CInputDispatcher m_Input{*this};
  bool m_InputRedraw = false;
  bool m_TitleUnsaved = false;  // what the title shows
  bool m_KeepBackup = false;    // the exit is a signal's: the backup stays
  bool m_InterruptAsks = false;
  bool m_ScreenRefreshDue = false;
  CTrackScreen m_TrackScreen{*this, m_Toolbars, *this, m_PageOwner};
  CPianoRollScreen m_PianoRollScreen{*this, m_Toolbars, *this, m_PageOwner};
  CInstrumentScreen m_InstrumentScreen{*this, m_Toolbars, *this, m_PageOwner};
  CMixerScreen m_MixerScreen{*this, m_Toolbars, *this, m_PageOwner};
  CPatchView m_PatchView{m_FileList, m_FilePages, *this};
  CResourcesScreen m_ResourcesScreen{*this, m_Toolbars, m_FileList, m_FilePages};
};

extern CStudio g_Studio;

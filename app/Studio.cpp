#include "app/Studio.h"

#include <cstdio>

#include "app/CpuOverloadGuard.h"
#include "app/Preferences.h"
#include "app/StatusMessage.h"
#include "app/StatusMessageDraw.h"
#include "audio/AudioEngine.h"
#include "audio/Settings.h"
#include "gfx/Fade.h"
#include "instruments/InstrumentStatus.h"
#include "platform/Clock.h"
#include "platform/InputMessages.h"
#include "platform/MessageBox.h"
#include "platform/ProgramGlobals.h"
#include "sequencer/EngineTargets.h"
#include "sequencer/Sequencer.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"

CStudio g_Studio;

namespace {
constexpr int kChannelCount = 16;
constexpr uint32_t kStatusMs = 1000;

// Instruments report long work ("Working", the tuner's dots) at once.
void ShowInstrumentStatusNow(const char* text, uint32_t durationMs) { g_Studio.ShowStatusNow(text, durationMs); }
}  // namespace

bool CStudio::OnCreate(CWindow* window) {
  m_Window = window;
  m_Active = false;
  InitialiseApplication();
  m_Surface.OpenDisplay(window);
  ShowSplash(m_Surface);
  LoadResources();
  BindStatusDrawing(&m_Surface);
  // Next: the pop-up menus' "BUTTONFONT".
  m_Active = true;
  return true;
}

void CStudio::InitialiseApplication() {
  m_FrameRate.Reset();
  g_StatusMessage.Clear();
  // Still to come with the input layer: the hardware-key map, the widget
  // layer and the dispatcher's drag and selection state.
  RemoveAllInstruments();
  RemoveAllEffects();
  ReadPreferences(g_ProgramDir);
  // Without a device that takes the format the studio runs silently.
  g_Engine.Start(g_Settings.m_SampleRate, g_Settings.m_Stereo != 0, kChannelCount);
  g_Engine.SetBypassEffects(g_Settings.m_BypassEffects != 0);
  ConnectSequencerToEngine();
  SetInstrumentStatusHandler(&ShowInstrumentStatusNow);
  g_Transport.ApplyStartupDefaults();
  AllocateTrackStorage();
}

void CStudio::AllocateTrackStorage() {
  if (!midi.AllocateTracks(g_Transport.m_TicksPerStep))
    ShowMessageBox("midi.AllocateTracks() Error", "Out of Memory");
  if (!clipboard.AllocateTracks(g_Transport.m_TicksPerStep))
    ShowMessageBox("clipboard.AllocateTracks() Error", "Out of Memory");
}

void CStudio::ReportStatus(const char* text) { ShowStatus(text, kStatusCentred, kStatusY, 0, kStatusMs); }

void CStudio::LoadResources() {
  m_Screen = SCREEN_TRACKS;
  m_InstrumentPage = 0;
  m_MixerPage = 1;
  m_ResourcesPage = 0;
  m_FirstTrack = 0;
  m_EditZoom = 0;
  m_SaveOptions = SAVE_ALL;
  m_ScrollPosition = 0;
  // A folder too long for a path leaves no song path rather than a cut one.
  int length = std::snprintf(g_SongPath, kMaxPath, "%s/songs/noname.song", g_ProgramDir);
  if (length < 0 || static_cast<size_t>(length) >= kMaxPath) g_SongPath[0] = '\0';
  // Then, as they exist: the fonts ("BUTTONFONT" twice, "INFOFONT",
  // "DISPLAYFONT", "SMALL2"), the skins and toolbar bitmaps, the five
  // toolbars, the song file list, and screen 1 shown.
}

void CStudio::HandleMessage(const Message& message) {
  switch (message.message) {
    case MSG_CLOSE:
      if (RequestClose()) {
        if (m_Window) m_Window->Destroy();
        OnDestroy();
      }
      break;
    case MSG_REDRAW_REQUEST:  // a second start asked us to show ourselves
      if (m_Active) DrawFrame();
      break;
    case MSG_KEY_DOWN:
    case MSG_KEY_UP:
    case MSG_STYLUS_MOVE:
    case MSG_STYLUS_DOWN:
    case MSG_STYLUS_UP:
    case MSG_COMMAND:
    case MSG_TIMER:
    case MSG_APP_INPUT: HandleInput(message.message, message.wParam, message.lParam); break;
    default: break;  // focus changes reach the display through the window's listener
  }
}

bool CStudio::RequestClose() {
  m_Active = false;
  return true;
}

void CStudio::OnDestroy() {
  m_Active = false;
  UnbindStatusDrawing();
  m_Surface.CloseDisplay();
  PostQuitMessage(0);
}

void CStudio::HandleInput(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  // The input dispatcher routes keys and taps to the widgets, screens,
  // toolbars and menus once they exist.
  CApplication::HandleInput(message, wParam, lParam);
}

void CStudio::Exit() {
  // Every step runs also when the engine never started.
  ReleaseAllNotes();
  RemoveAllInstruments();
  RemoveAllEffects();
  g_Engine.Stop();
  SetInstrumentStatusHandler(nullptr);
  // There is no window left to show it in; the settings of this run are lost.
  if (!WritePreferences(g_ProgramDir))
    std::fprintf(stderr, "quavrion: the preferences could not be saved to %s/%s\n", g_ProgramDir,
                 kPreferencesFileName);
}

bool CStudio::BeginDraw() { return m_Window && m_Window->IsOpen() && m_Surface.BeginDraw(); }

void CStudio::EndDraw() { m_Surface.EndDraw(); }

void CStudio::DrawFrame() {
  if (!BeginDraw()) return;
  // The current screen (by m_Screen) and the screen toolbar are drawn here.
  m_FrameRate.Feed(GetTickCount());
  GuardCpuOverload();
  ShowStatus(nullptr);
  EndDraw();
}

void CStudio::GuardCpuOverload() {
  bool transportRunning = g_Transport.m_Running;
  double mixTimeMs = g_Engine.GetMixingTime();
  if (!IsCpuOverloaded(transportRunning, m_FrameRate.Rate(), mixTimeMs)) return;
  // Playback stops so that the interface stays usable. Still to come with the
  // toolbars: the play button released and the "CPU" picture shown until its
  // button area (50, 282, 140 x 28) is tapped or a hardware key is pressed.
  g_Transport.Stop();
  ReleaseAllNotes();
}

void CStudio::ShowStatusNow(const char* text, uint32_t duration) {
  g_StatusMessage.Clear();
  DrawFrame();
  if (!text || !BeginDraw()) return;
  DrawStatusText(text, kStatusCentred, kStatusY, 0);
  EndDraw();
  // It stays up for its duration in the frames that follow the long operation.
  ShowStatus(text, kStatusCentred, kStatusY, 0, duration);
}

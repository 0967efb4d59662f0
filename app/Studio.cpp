#include "app/Studio.h"

#include <cstdio>

#include "app/CpuOverloadGuard.h"
#include "app/StatusMessage.h"
#include "app/StatusMessageDraw.h"
#include "gfx/Fade.h"
#include "platform/Clock.h"
#include "platform/InputMessages.h"
#include "platform/ProgramGlobals.h"

CStudio g_Studio;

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
  // In this order, as each subsystem provides it:
  //  1. the hardware-key map and the widget layer;
  //  2. the channel slot table cleared: no instruments, no effects;
  //  3. the preferences read;
  //  4. the audio engine started with the preferred rate, stereo flag and 16
  //     channels (a failure is silent: the studio runs without sound);
  //  5. the preferred "Bypass Effects" applied to the engine;
  //  6. the input dispatcher's drag and selection state reset;
  //  7. transport defaults: 3 pixels a step, 140 BPM, "SMALL2", grid "1/4",
  //     the "FLAGS" markers;
  //  8. the song finish at 12 bars of 32 steps;
  //  9. track storage for the song and the clipboard ("midi.AllocateTracks()
  //     Error" / "clipboard.AllocateTracks() Error", "Out of Memory", and go on).
}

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
  // In this order: release every note on every channel; remove the 16
  // channels' instruments, then the 48 insert slots' effects; stop the audio
  // engine; write the preferences. Each step runs also when the engine never
  // started.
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
  bool transportRunning = false;  // the transport's play state
  double mixTimeMs = 0.0;         // the audio engine's last mixing time
  if (!IsCpuOverloaded(transportRunning, m_FrameRate.Rate(), mixTimeMs)) return;
  // Stop the transport, release all notes and the play button, then show the
  // "CPU" picture until its button area (50, 282, 140 x 28) is tapped or a
  // hardware key is pressed.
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

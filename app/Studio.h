#pragma once
#include <cstdint>

#include "app/Application.h"
#include "app/ChannelSlotTable.h"
#include "app/FrameRateMeter.h"
#include "gfx/ScreenSurface.h"
#include "platform/MessageQueue.h"
#include "platform/Window.h"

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

// The application: owns the window, the screen state and what is drawn each
// frame. One exists for the whole run (g_Studio); all of it runs on the main
// thread.
class CStudio : public CApplication, public CChannelSlotTable {
public:
  // Window creation: initialises the application and everything the first
  // frame needs. False refuses the window.
  bool OnCreate(CWindow* window);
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

  bool IsActive() const { return m_Active; }
  const CFrameRateMeter& FrameRate() const { return m_FrameRate; }

  CWindow* m_Window = nullptr;
  bool m_Active = false;  // frames are drawn only while set
  int m_Screen = SCREEN_TRACKS;
  int m_InstrumentPage = 0;
  int m_MixerPage = 1;  // 1 channel strip, 2 effects, 3 master mixer
  int m_ResourcesPage = 0;
  int m_FirstTrack = 0;  // first visible row of the track screen
  int m_EditZoom = 0;    // zoom chosen in the edit menu
  int m_SaveOptions = SAVE_ALL;
  int m_ScrollPosition = 0;  // the track and piano-roll screens' horizontal scroll bar
  CScreenSurface m_Surface;  // every frame is drawn into it

protected:
  void ReportStatus(const char* text) override;

private:
  void InitialiseApplication();
  void AllocateTrackStorage();
  void OnDestroy();
  bool BeginDraw();
  void EndDraw();
  void GuardCpuOverload();

  CFrameRateMeter m_FrameRate;
};

extern CStudio g_Studio;

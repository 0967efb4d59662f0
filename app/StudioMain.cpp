#include "app/StudioMain.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/Studio.h"
#include "gfx/Colour.h"
#include "platform/Clock.h"
#include "platform/DisplayProperties.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/OpenRequests.h"
#include "platform/ProgramGlobals.h"
#include "platform/SingleInstance.h"
#include "platform/SystemMemory.h"
#include "platform/TerminationSignal.h"
#include "ui/ModalLoop.h"

namespace {
// A frame is drawn when more than this many ms have passed since the last.
constexpr uint32_t kFrameIntervalMs = 50;
constexpr uint32_t kLoopSleepMs = 1;
// After this long without a message the loop waits up to kIdleWaitMs a pass.
constexpr uint32_t kIdleAfterMs = 250;
constexpr uint32_t kIdleWaitMs = 10;

// Every popup, menu and dialog ends at once when the studio is asked to end,
// so that the main loop writes the backup and exits whatever is open. A
// SIGINT that arrives while one is open is not asked about again: the user
// who presses Ctrl+C at a question wants out.
bool StudioMustEnd() {
  if (TakeInterruptRequest()) RequestTermination();
  return TerminationPending();
}

// The signals and the modal views' end check for one run of the studio; a
// process that runs it again (tests) gets its signals back in between.
struct EndRequestScope {
  EndRequestScope() {
    InstallTerminationFlag();
    SetModalEndCheck(&StudioMustEnd);
  }
  ~EndRequestScope() {
    SetModalEndCheck(nullptr);
    RemoveTerminationFlag();
  }
  EndRequestScope(const EndRequestScope&) = delete;
  EndRequestScope& operator=(const EndRequestScope&) = delete;
};

void StudioProcedure(void* context, const Message& message) {
  static_cast<CStudio*>(context)->HandleMessage(message);
}

// Runs until the quit message and returns its exit code. Every message
// waiting is handled in each pass, so that a burst of stylus moves never
// piles up. Between passes the loop waits 1 ms for a message; once nothing
// has happened for a while it waits longer (never past the next frame), and a
// message posted meanwhile still ends the wait at once. An idle studio so
// wakes about a hundred times a second instead of a thousand.
int MainLoop(CWindow* window, CSingleInstance* instance) {
  uint32_t lastFrame = 0;
  uint32_t lastActivity = GetTickCount();
  for (;;) {
    uint32_t now = GetTickCount();
    if (now - lastFrame > kFrameIntervalMs) {
      if (window->IsOpen() && g_Studio.IsActive()) g_Studio.DrawFrame();
      lastFrame = now;
    }
    window->Pump();
    if (TakeTerminationRequest()) g_Studio.OnTerminationRequest();
    else if (TakeInterruptRequest()) g_Studio.OnInterruptRequest();
    g_Studio.PollAutosave(now);
    std::string handedOver;
    if (instance->TakeFrontRequest(&handedOver)) {
      window->BringToFront();
      PostThreadMessage(GetCurrentThreadId(), MSG_REDRAW_REQUEST, 0, 0);
      if (!handedOver.empty()) PostOpenRequest(GetCurrentThreadId(), handedOver, OpenSource::Handover);
    }
    Message message;
    while (PeekThreadMessage(&message)) {
      if (message.message == MSG_QUIT) return static_cast<int>(message.wParam);
      DispatchWindowMessage(message);
      lastActivity = GetTickCount();
    }
    // What the user did shows at once, drawn once for a whole burst of input.
    if (g_Studio.TakeInputRedraw() && window->IsOpen() && g_Studio.IsActive()) {
      g_Studio.DrawFrame();
      lastFrame = GetTickCount();
      continue;
    }
    now = GetTickCount();
    uint32_t wait = kLoopSleepMs;
    if (now - lastActivity > kIdleAfterMs) {
      uint32_t sinceFrame = now - lastFrame;
      uint32_t untilFrame = sinceFrame > kFrameIntervalMs ? 0 : kFrameIntervalMs + 1 - sinceFrame;
      wait = std::max(kLoopSleepMs, std::min(kIdleWaitMs, untilFrame));
    }
    if (WaitThreadMessage(&message, wait)) {
      if (message.message == MSG_QUIT) return static_cast<int>(message.wParam);
      DispatchWindowMessage(message);
      lastActivity = GetTickCount();
    }
  }
}

// The program's own folder and where the files live; false after one line on stderr.
bool FindFolders(const StudioStart& start) {
  bool folderFound = start.programDir ? SetProgramDir(start.programDir) : InitProgramDir();
  if (!folderFound) {
    std::fprintf(stderr, "Quavrion: cannot find the folder the program is in\n");
    return false;
  }
  if (start.locations) {
    UseFileLocations(*start.locations);
  } else if (start.programDir) {
    ForgetFileLocations();  // portable in the folder given
  } else {
    UseFileLocations(ResolveFileLocations(g_ProgramDir, [](const char* name) { return std::getenv(name); }));
  }
  std::string error;
  if (!PrepareUserFolders(CurrentFileLocations(), &error)) {
    std::fprintf(stderr, "Quavrion: cannot make the folder for songs and settings: %s\n", error.c_str());
    return false;
  }
  return true;
}

void ForgetWindow(CWindow* window) {
  window->Destroy();
  SetWindowProcedure(nullptr, nullptr);
  SetMainWindow(nullptr);
}
}  // namespace

bool CheckMemory() {
  MemoryStatus status;
  if (!QueryMemoryStatus(&status) || status.availablePhysical >= kMinimumMemory) return true;
  ShowMessageBox(
      "This program requires at least 6Mb of free Program memory in order to run, ideally 3Mb or more. Please "
      "free off some memory and try again.",
      "Insufficient Memory");
  return false;
}

// Every start that fails ends with this, after one line on stderr that says
// why: a script or a desktop launcher can tell it from a normal end.
constexpr int kStartFailed = 1;

int RunStudio(const StudioStart& start) {
  if (!CheckMemory()) return kStartFailed;  // the message box said it on stderr too
  if (!FindFolders(start)) return kStartFailed;
  QueryDisplayProperties();
  SetPixelFormatFlags(GetDisplayProperties().formatFlags);
  CSingleInstance instance;
  // One copy per set of files: two copies writing one backup and one
  // preferences file would overwrite each other's.
  const std::string preferences = CurrentFileLocations().preferences;
  const char* claim = start.instanceName ? start.instanceName : preferences.c_str();
  // A second start hands its file to the running copy, which opens it; the
  // path goes from the root, since the running copy has a folder of its own.
  const std::string openFile = start.options.openFile ? AbsolutePath(start.options.openFile) : std::string();
  if (instance.ClaimDirectory(claim, openFile.empty() ? nullptr : openFile.c_str()) ==
      CSingleInstance::Claim::AnotherRunning)
    return 0;

  SelectWaveOutBackend(start.audio);
  const EndRequestScope endRequests;
  CWindow* window = start.window;
  EnsureThreadQueue();
  if (!window || !window->Create(kWindowTitle)) {
    std::fprintf(stderr, "Quavrion: cannot open the window: %s\n",
                 window ? window->LastError().c_str() : "no window system");
    return kStartFailed;
  }
  SetMainWindow(window);
  SetWindowProcedure(&StudioProcedure, &g_Studio);
  if (!g_Studio.OnCreate(window, start.options)) {
    ShowMessageBox("GAME INIT ERROR", "DEBUG");
    ForgetWindow(window);
    return kStartFailed;
  }
  int exitCode = MainLoop(window, &instance);
  g_Studio.Exit();
  g_Studio.m_Surface.CloseDisplay();
  ForgetWindow(window);
  return exitCode;
}

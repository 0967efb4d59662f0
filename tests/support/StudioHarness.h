#pragma once
// The whole studio on the headless window, for black-box tests of the
// interface: start it in a folder of its own, tap, drag and type, then read
// the frames it presents, the audio it plays and its state.
//
// The studio runs on a thread of its own, which is its main thread. Input is
// injected into the window; Settle() returns once the studio has handled
// everything injected so far, and state is read or changed on the studio's
// own thread with OnStudio, so nothing races it.
#include <gtest/gtest.h>
#ifndef STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#endif
#include <stb/stb_image_write.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/Studio.h"
#include "app/StudioCall.h"
#include "app/StudioMain.h"
#include "gfx/Colour.h"
#include "platform/Clock.h"
#include "platform/HeadlessWindow.h"
#include "platform/InputMessages.h"
#include "platform/WaveOut.h"
#include "support/CaptureSink.h"
#include "ui/MessagePopup.h"

// How a harness starts the studio.
struct StudioHarnessOptions {
  const char* openFile = nullptr;  // as `quavrion FILE`
  // As openFile, a path inside the studio's own folder ("songs/demo.song").
  const char* openFileInFolder = nullptr;
  // NullVirtual also runs the studio's clock on the audio it consumes (as a
  // render does), so that song time follows the captured samples exactly.
  WaveOutBackend audio = WaveOutBackend::NullRealTime;
  uint32_t autosaveIntervalMs = 0;  // 0: the studio's own interval
  bool interruptAsks = false;       // as a studio started from a terminal
  // The program folder to start in (empty: a new one). A studio started
  // again in the same folder finds what an earlier one left there.
  std::string folder;
  // Runs on the test's thread with the new folder before the studio starts
  // (to place songs, preferences, ...).
  std::function<void(const std::string& folder)> prepare;
  // Runs the studio as installed: its program folder is <folder>/prefix/bin,
  // without a marker, the bundled songs and patches are under a read-only
  // <folder>/prefix/share/quavrion, and the user's files go where the
  // XDG layout puts them for this environment (HOME, XDG_*_HOME; the test
  // owns those folders, which outlive the studio).
  bool installed = false;
  std::map<std::string, std::string> environment;
};

class CStudioHarness {
public:
  using Options = StudioHarnessOptions;

  explicit CStudioHarness(const Options& options = Options()) {
    MakeFolder(options.folder);
    if (options.prepare) options.prepare(m_Folder);
    m_OpenFile = options.openFile ? options.openFile : "";
    if (options.openFileInFolder) m_OpenFile = m_Folder + "/" + options.openFileInFolder;
    SetWaveOutCaptureSink(&CCaptureSink::Sink, &m_Audio);
    m_VirtualClock = options.audio == WaveOutBackend::NullVirtual;
    if (m_VirtualClock) CVirtualClock::Enable(0);
    static std::atomic<int> serial{0};
    m_InstanceName = "harness-" + std::to_string(getpid()) + "-" + std::to_string(serial++);
    StudioStart start;
    start.window = &m_Window;
    start.instanceName = m_InstanceName.c_str();
    start.audio = options.audio;
    start.programDir = m_Folder.c_str();
    if (options.installed) {
      MakePrefix();
      m_Locations = ResolveFileLocations(Prefix() + "/bin", [env = options.environment](const char* name) {
        auto found = env.find(name);
        return found == env.end() ? nullptr : found->second.c_str();
      });
      // Later lookups outlive the lambda's map copy: keep them as strings.
      start.programDir = m_ProgramDir.c_str();
      start.locations = &m_Locations;
    }
    start.options.showSplash = false;
    if (options.autosaveIntervalMs) start.options.autosaveIntervalMs = options.autosaveIntervalMs;
    start.options.interruptAsks = options.interruptAsks;
    start.options.openFile = m_OpenFile.empty() ? nullptr : m_OpenFile.c_str();
    m_Thread = std::thread([this, start] {
      m_ExitCode = RunStudio(start);
      m_Exited = true;
    });
    EXPECT_TRUE(WaitUntil([&] { return m_Window.PresentCount() > 0; }, 10000)) << "the studio drew no frame";
    Settle();
  }

  ~CStudioHarness() {
    if (m_Thread.joinable()) Close();
    SetWaveOutCaptureSink(nullptr, nullptr);
    if (m_VirtualClock) CVirtualClock::Disable();
    std::error_code ignored;
    if (!m_ProgramDir.empty())  // the read-only prefix, made writable again to be removed
      std::filesystem::permissions(Prefix(), std::filesystem::perms::owner_all, ignored);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_Folder, ignored))
      if (entry.is_directory(ignored)) std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(m_Folder, ignored);
  }

  CStudioHarness(const CStudioHarness&) = delete;
  CStudioHarness& operator=(const CStudioHarness&) = delete;

  // The studio's program folder: PREFS.DAT, songs/ and patches/ live here.
  const std::string& Folder() const { return m_Folder; }
  // An installed studio's prefix (bin/, share/quavrion/) and its file locations.
  std::string Prefix() const { return m_Folder + "/prefix"; }
  const FileLocations& Locations() const { return m_Locations; }
  CHeadlessWindow& Window() { return m_Window; }
  CCaptureSink& Audio() { return m_Audio; }
  bool Running() const { return !m_Exited; }

  // ---- input; each returns once the studio has handled it
  void StylusDown(int x, int y) { Inject(MSG_STYLUS_DOWN, x, y); }
  void StylusMove(int x, int y) { Inject(MSG_STYLUS_MOVE, x, y); }
  void StylusUp(int x, int y) { Inject(MSG_STYLUS_UP, x, y); }
  // A press and release at one point. A tap that opens a popup or menu
  // returns while it is open (the popup has drawn itself by then).
  void Tap(int x, int y) {
    m_Window.InjectStylus(MSG_STYLUS_DOWN, x, y);
    m_Window.InjectStylus(MSG_STYLUS_UP, x, y);
    Settle();
  }
  // Press at the start, `steps` moves along the line, release at the end.
  void Drag(int x0, int y0, int x1, int y1, int steps = 8) {
    m_Window.InjectStylus(MSG_STYLUS_DOWN, x0, y0);
    for (int i = 1; i <= steps; ++i)
      m_Window.InjectStylus(MSG_STYLUS_MOVE, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
    m_Window.InjectStylus(MSG_STYLUS_UP, x1, y1);
    Settle();
  }
  void KeyDown(int vk) {
    m_Window.InjectKey(vk, true);
    Settle();
  }
  void KeyUp(int vk) {
    m_Window.InjectKey(vk, false);
    Settle();
  }
  // Typed text (UTF-8), as a keyboard layout delivers it.
  void Type(const char* text) {
    m_Window.InjectText(text);
    Settle();
  }
  void Key(int vk) {
    m_Window.InjectKey(vk, true);
    m_Window.InjectKey(vk, false);
    Settle();
  }

  // Returns once the studio has handled everything injected so far. The
  // first call turns the window's pending input into messages on the studio's
  // thread; the second, queued behind them, runs after they were handled.
  void Settle() {
    if (m_Exited) return;
    OnStudio([this] {
      PumpWindowEvents();
      m_SecondCall.function = [](void* context) { static_cast<CStudioHarness*>(context)->MarkSettled(); };
      m_SecondCall.context = this;
      PostThreadMessage(GetCurrentThreadId(), MSG_STUDIO_CALL, 0, reinterpret_cast<intptr_t>(&m_SecondCall));
    });
    WaitSettled();
  }

  // ---- frames
  int PresentCount() { return m_Window.PresentCount(); }
  // Waits until `count` more frames than now were presented.
  bool WaitFrames(int count = 1, int timeoutMs = 5000) {
    int target = m_Window.PresentCount() + count;
    return WaitUntil([&] { return m_Window.PresentCount() >= target; }, timeoutMs);
  }
  // Settles and waits for the next frame: what the studio shows after the input.
  std::vector<uint16_t> Refresh() {
    Settle();
    WaitFrames(1);
    return Frame();
  }
  std::vector<uint16_t> Frame() { return m_Window.Frame(); }
  uint16_t Pixel(int x, int y) { return Pixel(Frame(), x, y); }
  static uint16_t Pixel(const std::vector<uint16_t>& frame, int x, int y) {
    return frame[static_cast<size_t>(y) * kScreenWidth + x];
  }

  // Whether the frame has the colour at (x, y); a mismatch writes the frame as
  // a PNG next to the test's output and says where.
  ::testing::AssertionResult PixelIs(const std::vector<uint16_t>& frame, int x, int y, int r, int g, int b) {
    uint16_t want = MakeColour(r, g, b), got = Pixel(frame, x, y);
    if (got == want) return ::testing::AssertionSuccess();
    int gr, gg, gb;
    SplitColour(got, &gr, &gg, &gb);
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is (" << gr << ", " << gg << ", " << gb
                                         << "), not (" << r << ", " << g << ", " << b << "); frame saved as "
                                         << SaveFailedFrame(frame);
  }
  ::testing::AssertionResult PixelIs(int x, int y, int r, int g, int b) { return PixelIs(Frame(), x, y, r, g, b); }
  // How many pixels of a rectangle differ between two frames.
  static int ChangedPixels(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b, int x0, int y0, int x1,
                           int y1) {
    int changed = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) changed += Pixel(a, x, y) != Pixel(b, x, y);
    return changed;
  }
  // Writes the frame as a PNG; the path it wrote.
  static std::string SaveFrame(const std::vector<uint16_t>& frame, const std::string& path) {
    std::vector<unsigned char> rgb(frame.size() * 3);
    for (size_t i = 0; i < frame.size(); ++i) {
      int r, g, b;
      SplitColour(frame[i], &r, &g, &b);
      rgb[i * 3] = static_cast<unsigned char>(r);
      rgb[i * 3 + 1] = static_cast<unsigned char>(g);
      rgb[i * 3 + 2] = static_cast<unsigned char>(b);
    }
    stbi_write_png(path.c_str(), kScreenWidth, kScreenHeight, 3, rgb.data(), kScreenWidth * 3);
    return path;
  }
  std::string SaveFailedFrame(const std::vector<uint16_t>& frame) {
    std::string folder = std::string(QUAVRION_BINARY_DIR) + "/test-frames";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "frame";
    for (char& c : name)
      if (c == '/') c = '_';
    return SaveFrame(frame, folder + "/" + name + "-" + std::to_string(m_SavedFrames++) + ".png");
  }

  // ---- state, on the studio's own thread
  template <typename Function>
  auto OnStudio(Function function) -> decltype(function()) {
    using Result = decltype(function());
    struct Context {
      Function* function = nullptr;
      std::conditional_t<std::is_void_v<Result>, int, Result> result{};
      std::mutex mutex;
      std::condition_variable done;
      bool finished = false;
    };
    Context context;
    context.function = &function;
    StudioCall call;
    call.context = &context;
    call.function = [](void* raw) {
      auto* c = static_cast<Context*>(raw);
      if constexpr (std::is_void_v<Result>) (*c->function)();
      else c->result = (*c->function)();
      std::lock_guard<std::mutex> guard(c->mutex);
      c->finished = true;
      c->done.notify_all();
    };
    if (!m_Exited && PostThreadMessage(m_Window.OwnerThread(), MSG_STUDIO_CALL, 0, reinterpret_cast<intptr_t>(&call))) {
      std::unique_lock<std::mutex> lock(context.mutex);
      // A studio that ends meanwhile never runs the call: stop waiting then.
      // One that holds on to it (a modal view dropping it) is a fault worth
      // saying, but the call lives on this stack, so the wait goes on.
      auto warnAt = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      bool warned = false;
      while (!context.finished && !m_Exited) {
        context.done.wait_for(lock, std::chrono::milliseconds(20));
        if (!warned && std::chrono::steady_clock::now() > warnAt) {
          ADD_FAILURE() << "the studio has not run a call for 10 s (a modal view that drops it?)";
          warned = true;
        }
      }
      EXPECT_TRUE(context.finished || m_EndingAllowed) << "the studio ended before it ran the call";
    }
    if constexpr (!std::is_void_v<Result>) return context.result;
  }

  // Hands work to the studio's thread without waiting for it (work that opens
  // a modal view the test then answers with input).
  void Post(std::function<void()> work) {
    auto posted = std::make_unique<Posted>();
    posted->work = std::move(work);
    posted->call.context = posted.get();
    posted->call.function = [](void* raw) { static_cast<Posted*>(raw)->work(); };
    PostThreadMessage(m_Window.OwnerThread(), MSG_STUDIO_CALL, 0, reinterpret_cast<intptr_t>(&posted->call));
    m_Posted.push_back(std::move(posted));
  }

  // Counts the pixels of a colour in a rectangle (right and bottom excluded).
  static int CountColour(const std::vector<uint16_t>& frame, int x0, int y0, int x1, int y1, int r, int g, int b) {
    uint16_t want = MakeColour(r, g, b);
    int count = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) count += Pixel(frame, x, y) == want;
    return count;
  }

  // ---- the end
  // Asks the window to close (as the desktop does) and returns the exit code;
  // "Song Not Saved" is answered Discard.
  int Close() {
    if (m_Exited) return Join();
    // A studio already on its way out (a signal's request) never answers.
    m_EndingAllowed = true;
    const bool asks = OnStudio([] { return g_Studio.m_History.Unsaved(); });
    m_EndingAllowed = false;
    m_Window.InjectClose();
    if (asks) {
      // The close request may end a popup first and come back to the main
      // loop, which asks: once both have settled the question is up.
      Settle();
      Settle();
      TapPopupButton("Song Not Saved", "01Save,02Discard,03Cancel", 1);
    }
    return Join();
  }
  // Taps a button of a question (CMessagePopup) by its index in the menu.
  void TapPopupButton(const char* title, const char* menu, int index) {
    CMessagePopup layout;
    if (!layout.Layout(kScreenWidth, kScreenHeight, title, menu)) return;
    const PushButton& button = layout.Buttons().Button(index);
    Tap((button.m_Left + button.m_Right) / 2, (button.m_Top + button.m_Bottom) / 2);
  }
  // Waits for an exit that the studio started itself ("Exit Program?" Yes).
  int WaitExit(int timeoutMs = 10000) {
    if (!WaitUntil([&] { return m_Exited.load(); }, timeoutMs)) return -1;
    return Join();
  }

  template <typename Condition>
  static bool WaitUntil(Condition condition, int timeoutMs = 5000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
  }

private:
  struct Posted {
    std::function<void()> work;
    StudioCall call;
  };

  void Inject(uint32_t message, int x, int y) {
    m_Window.InjectStylus(message, x, y);
    Settle();
  }
  // bin/ and share/quavrion/{songs,patches} under Prefix(), then every
  // folder of it read-only.
  void MakePrefix() {
    namespace fs = std::filesystem;
    std::error_code ignored;
    m_ProgramDir = Prefix() + "/bin";
    fs::create_directories(m_ProgramDir, ignored);
    for (const char* sub : {"songs", "patches"}) {
      const fs::path to = fs::path(Prefix()) / "share/quavrion" / sub;
      fs::create_directories(to, ignored);
      fs::copy(fs::path(QUAVRION_BINARY_DIR) / "app" / sub, to, fs::copy_options::recursive, ignored);
    }
    const auto readOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                          fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    for (const auto& entry : fs::recursive_directory_iterator(Prefix(), ignored))
      fs::permissions(entry.path(), entry.is_directory(ignored) ? readOnly : fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read, ignored);
    fs::permissions(Prefix(), readOnly, ignored);
  }

  void MakeFolder(const std::string& given) {
    char pattern[] = "/tmp/quavrion-harness-XXXXXX";
    const char* made = given.empty() ? mkdtemp(pattern) : given.c_str();
    m_Folder = made ? made : "/tmp";
    namespace fs = std::filesystem;
    std::error_code ignored;
    for (const char* sub : {"songs", "patches"}) {
      fs::path from = fs::path(QUAVRION_BINARY_DIR) / "app" / sub;
      fs::create_directories(fs::path(m_Folder) / sub, ignored);
      fs::copy(from, fs::path(m_Folder) / sub, fs::copy_options::recursive | fs::copy_options::skip_existing,
               ignored);
    }
  }
  void MarkSettled() {
    std::lock_guard<std::mutex> guard(m_SettleMutex);
    m_Settled = true;
    m_SettledCondition.notify_all();
  }
  void WaitSettled() {
    std::unique_lock<std::mutex> lock(m_SettleMutex);
    while (!m_Settled && !m_Exited) m_SettledCondition.wait_for(lock, std::chrono::milliseconds(20));
    m_Settled = false;
  }
  int Join() {
    if (m_Thread.joinable()) m_Thread.join();
    return m_ExitCode;
  }

  std::string m_Folder;
  std::string m_ProgramDir;  // an installed studio's bin/
  FileLocations m_Locations;
  std::string m_OpenFile;
  std::string m_InstanceName;
  CHeadlessWindow m_Window;
  CCaptureSink m_Audio;
  std::thread m_Thread;
  std::atomic<bool> m_Exited{false};
  bool m_VirtualClock = false;
  int m_ExitCode = -1;
  bool m_EndingAllowed = false;  // a call the studio ends before running is no fault
  StudioCall m_SecondCall;
  std::mutex m_SettleMutex;
  std::condition_variable m_SettledCondition;
  bool m_Settled = false;
  int m_SavedFrames = 0;
  // Posted work outlives the studio's run (it may still be queued when it ends).
  std::vector<std::unique_ptr<Posted>> m_Posted;
};

// Writes a PNG of each of the studio's five screens with the demo song open,
// as the README shows them: the studio runs headless in a scratch folder
// holding a copy of the program folder's songs and patches.
//
//   quavrion_screenshots PROGRAM_FOLDER OUTPUT_FOLDER
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/Studio.h"
#include "app/StudioCall.h"
#include "app/StudioMain.h"
#include "gfx/Colour.h"
#include "platform/HeadlessWindow.h"
#include "platform/InputMessages.h"

namespace fs = std::filesystem;

namespace {
struct Shot {
  const char* file;
  int screen, view;
};
// Screen, and the view its sub-page toolbar selects.
const Shot kShots[] = {{"1-tracks.png", 1, 0},  {"2-piano-roll.png", 2, 0}, {"3-instrument.png", 3, 1},
                       {"4-mixer.png", 4, 1},   {"5-songs.png", 5, 0},      {"5-preferences.png", 5, 2}};

// Runs work on the studio's thread and waits for it.
template <typename Work>
void OnStudio(CHeadlessWindow& window, Work work) {
  struct Context {
    Work* work;
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
  } context{&work, {}, {}, false};
  StudioCall call;
  call.context = &context;
  call.function = [](void* raw) {
    auto* c = static_cast<Context*>(raw);
    (*c->work)();
    std::lock_guard<std::mutex> guard(c->mutex);
    c->finished = true;
    c->done.notify_all();
  };
  PostThreadMessage(window.OwnerThread(), MSG_STUDIO_CALL, 0, reinterpret_cast<intptr_t>(&call));
  std::unique_lock<std::mutex> lock(context.mutex);
  context.done.wait(lock, [&] { return context.finished; });
}

void WaitFrames(CHeadlessWindow& window, int count) {
  const int target = window.PresentCount() + count;
  while (window.PresentCount() < target) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

bool WritePng(const std::vector<uint16_t>& frame, const std::string& path) {
  std::vector<unsigned char> rgb(frame.size() * 3);
  for (size_t i = 0; i < frame.size(); ++i) {
    int r, g, b;
    SplitColour(frame[i], &r, &g, &b);
    rgb[i * 3] = static_cast<unsigned char>(r);
    rgb[i * 3 + 1] = static_cast<unsigned char>(g);
    rgb[i * 3 + 2] = static_cast<unsigned char>(b);
  }
  return stbi_write_png(path.c_str(), kScreenWidth, kScreenHeight, 3, rgb.data(), kScreenWidth * 3) != 0;
}

void ShowView(const Shot& shot) {
  switch (shot.screen) {
    case SCREEN_INSTRUMENT: g_Studio.m_InstrumentPage = shot.view; break;
    case SCREEN_MIXER: g_Studio.m_MixerPage = shot.view; break;
    case SCREEN_RESOURCES: g_Studio.m_ResourcesPage = shot.view; break;
    default: break;
  }
  // The mixer's views are numbered from 1, its toolbar's buttons from 0.
  const int button = shot.screen == SCREEN_MIXER ? shot.view - 1 : shot.view;
  if (shot.screen >= SCREEN_INSTRUMENT) g_Studio.m_Toolbars.SelectSubPage(shot.screen, button);
  g_Studio.ShowScreen(shot.screen);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s PROGRAM_FOLDER OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  char pattern[] = "/tmp/quavrion-screenshots-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const std::string folder = pattern;
  std::error_code error;
  for (const char* sub : {"songs", "patches"})
    fs::copy(fs::path(argv[1]) / sub, fs::path(folder) / sub, fs::copy_options::recursive, error);
  fs::create_directories(argv[2], error);
  const std::string song = folder + "/songs/demo.song";

  CHeadlessWindow window;
  StudioStart start;
  start.window = &window;
  const std::string name = "screenshots-" + std::to_string(getpid());
  start.instanceName = name.c_str();
  start.programDir = folder.c_str();
  start.options.showSplash = false;
  start.options.openFile = song.c_str();
  std::thread studio([start] { RunStudio(start); });
  while (window.PresentCount() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));

  int failures = 0;
  for (const Shot& shot : kShots) {
    OnStudio(window, [&] { ShowView(shot); });
    // The status line of the opened song has gone after its second.
    WaitFrames(window, 25);
    const std::string path = (fs::path(argv[2]) / shot.file).string();
    if (WritePng(window.Frame(), path)) std::printf("%s\n", path.c_str());
    else ++failures;
  }
  window.InjectClose();
  studio.join();
  fs::remove_all(folder, error);
  return failures ? 1 : 0;
}

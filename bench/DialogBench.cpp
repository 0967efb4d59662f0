// The drawn dialogs' response times: opening the file dialog on a crowded
// folder until its first frame is presented (target: under 50 ms for 5,000
// files), and a typed character until its frame is presented (under 5 ms).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "gfx/ScreenSurface.h"
#include "platform/DisplayProperties.h"
#include "platform/HeadlessWindow.h"
#include "platform/InputMessages.h"
#include "ui/FileDialog.h"
#include "ui/UiResources.h"
#include "ui/ValueDialog.h"

namespace {
constexpr int kFileCount = 5000;

// A headless window with its display open and the interface fonts loaded.
struct Stage {
  Stage() {
    QueryDisplayProperties();
    LoadUiFonts();
    window.Create(kWindowTitle);
    screen.OpenDisplay(&window);
  }
  CHeadlessWindow window;
  CScreenSurface screen;
};

// A folder of kFileCount WAV names (and a few folders), made once per run.
class CCrowdedFolder {
public:
  CCrowdedFolder() {
    char pattern[] = "/tmp/quavrion-dialog-bench-XXXXXX";
    if (!mkdtemp(pattern)) return;
    m_Path = pattern;
    for (int i = 0; i < 20; ++i) std::filesystem::create_directory(m_Path + "/folder " + std::to_string(i));
    for (int i = 0; i < kFileCount; ++i) {
      char name[64];
      std::snprintf(name, sizeof name, "/take_%04d take %d.wav", (i * 7919) % kFileCount, i);
      if (FILE* file = std::fopen((m_Path + name).c_str(), "wb")) std::fclose(file);
    }
  }
  ~CCrowdedFolder() {
    std::error_code ignored;
    if (!m_Path.empty()) std::filesystem::remove_all(m_Path, ignored);
  }
  const std::string& Path() const { return m_Path; }

private:
  std::string m_Path;
};

void FileDialogFirstFrame(benchmark::State& state) {
  Stage stage;
  CCrowdedFolder folder;
  for (auto _ : state) {
    CFileDialog dialog(stage.screen, FileDialogMode::Open, "Load Sample", ".wav", nullptr, 256);
    dialog.Open(folder.Path(), "");
    dialog.Start();
    benchmark::DoNotOptimize(dialog.List().Count());
  }
  state.counters["presents"] = stage.window.PresentCount();
}
BENCHMARK(FileDialogFirstFrame)->Unit(benchmark::kMillisecond);

// Alternately types a character and takes it back: each is one edit and its frame.
void TypeInDialog(benchmark::State& state, CDrawnDialog& dialog) {
  dialog.Start();
  bool type = true;
  for (auto _ : state) {
    Message message = type ? Message{MSG_CHAR, 'a', 0} : Message{MSG_KEY_DOWN, VK_BACK, 0};
    dialog.HandleMessage(message);
    type = !type;
  }
}

void FileDialogTypedCharacterFrame(benchmark::State& state) {
  Stage stage;
  CCrowdedFolder folder;
  CFileDialog dialog(stage.screen, FileDialogMode::Save, "Save Song", ".song", nullptr, 256);
  dialog.Open(folder.Path(), "noname");
  TypeInDialog(state, dialog);
}
BENCHMARK(FileDialogTypedCharacterFrame)->Unit(benchmark::kMicrosecond);

void ValueDialogTypedCharacterFrame(benchmark::State& state) {
  Stage stage;
  static const CValueDialog::Setup kName{"Track Name", "Track Name:", 63, false, 0, 0};
  CValueDialog dialog(stage.screen, kName, "Bass");
  TypeInDialog(state, dialog);
}
BENCHMARK(ValueDialogTypedCharacterFrame)->Unit(benchmark::kMicrosecond);
}  // namespace

#pragma once
// Steps of a user's session on the file and settings screen and the patch
// view, for the harness tests: where its screens, views, buttons and list
// rows are.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/StatusMessage.h"
#include "support/StudioHarness.h"
#include "ui/UiResources.h"
#include "gfx/BitmapFont.h"

namespace file_screen {
constexpr int kScreenBarY = 312, kViewBarY = 295;
constexpr int kButtonRowY = 254;  // Load, Delete, Import, New; the patch buttons
constexpr int kListTop = 28;

inline void ShowScreen(CStudioHarness& studio, int screen) { studio.Tap((screen - 1) * 48 + 24, kScreenBarY); }
// Views 0..2 of screen 5 (80-pixel buttons).
inline void ShowFileView(CStudioHarness& studio, int view) { studio.Tap(view * 80 + 40, kViewBarY); }
// Views 0..5 of screen 3 (40-pixel buttons).
inline void ShowInstrumentView(CStudioHarness& studio, int view) { studio.Tap(view * 40 + 20, kViewBarY); }
// The message popup's two buttons for "01Yes,02No".
inline void AnswerYes(CStudioHarness& studio) { studio.Tap(120, 155); }
inline void AnswerNo(CStudioHarness& studio) { studio.Tap(120, 183); }

// Taps the list row that shows `name`; false when the list does not hold it.
inline bool SelectInList(CStudioHarness& studio, const std::string& name) {
  int index = studio.OnStudio([&] {
    for (int i = 0; i < g_Studio.m_FileList.Count(); ++i)
      if (g_Studio.m_FileList.Entry(i) == name) return i - g_Studio.m_FileList.FirstVisible();
    return -1;
  });
  if (index < 0) return false;
  const int height = studio.OnStudio([] { return static_cast<int>(GetUiFont(UiFont::Small2).Height()); });
  studio.Tap(60, kListTop + index * height + height / 2);
  return studio.OnStudio([&] { return std::string(g_Studio.m_FileList.SelectedName()); }) == name;
}

inline std::string Status(CStudioHarness& studio) {
  return studio.OnStudio([] { return std::string(g_StatusMessage.m_Text); });
}

inline std::vector<char> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Plays from where the song stands for `samples` captured samples, then stops.
inline std::vector<int16_t> PlayAndCapture(CStudioHarness& studio, size_t samples) {
  const size_t from = studio.Audio().Count();
  studio.Key(VK_SPACE);
  std::vector<int16_t> played = studio.Audio().Range(from, samples);
  studio.Key(VK_SPACE);
  return played;
}

// Mean absolute sample: how loud a stretch of output is.
inline double Loudness(const std::vector<int16_t>& samples) {
  double sum = 0;
  for (int16_t s : samples) sum += std::abs(static_cast<int>(s));
  return samples.empty() ? 0.0 : sum / static_cast<double>(samples.size());
}
}  // namespace file_screen

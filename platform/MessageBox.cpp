/*
 * Reports a message on stderr, in a bounded record and on screen where possible. The main window
 * comes first; the presenter is used only when there is none. The record's mutex is released
 * before anything is shown, so a slow box does not block readers of the record.
 */
#include "platform/MessageBox.h"

#include <cstdio>
#include <deque>
#include <mutex>

#include "platform/Window.h"

namespace {
std::mutex g_RecordMutex;
std::deque<MessageBoxRecord>& Record() {
  static std::deque<MessageBoxRecord> record;
  return record;
}
MessageBoxPresenter g_Presenter = nullptr;
}  // namespace

void SetMessageBoxPresenter(MessageBoxPresenter presenter) { g_Presenter = presenter; }

void ShowMessageBox(const char* text, const char* caption) {
  if (!text) text = "";
  if (!caption) caption = "";
  std::fprintf(stderr, "Quavrion: %s: %s\n", caption, text);
  {
    std::lock_guard<std::mutex> guard(g_RecordMutex);
    // Dropping the oldest entry first keeps the record at 64 or fewer.
    if (Record().size() == kMessageBoxRecordLimit) Record().pop_front();
    Record().push_back(MessageBoxRecord{text, caption});
  }
  if (CWindow* window = GetMainWindow())
    window->ShowMessage(text, caption);
  else if (g_Presenter)
    g_Presenter(text, caption);
}

std::vector<MessageBoxRecord> RecordedMessageBoxes() {
  std::lock_guard<std::mutex> guard(g_RecordMutex);
  return std::vector<MessageBoxRecord>(Record().begin(), Record().end());
}

void ClearRecordedMessageBoxes() {
  std::lock_guard<std::mutex> guard(g_RecordMutex);
  Record().clear();
}

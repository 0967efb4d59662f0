#pragma once
#include <string>
#include <vector>

// Message boxes: a text and a caption that the user must acknowledge. Every box
// is also printed on stderr and kept in a short record, so that a run without
// a display still says what went wrong and tests can see what was shown.
void ShowMessageBox(const char* text, const char* caption);

// Shows a box when no window exists yet (the start-up checks); set by the
// start-up code of a backend that can show one. Returns false when it could not.
using MessageBoxPresenter = bool (*)(const char* text, const char* caption);
void SetMessageBoxPresenter(MessageBoxPresenter presenter);

struct MessageBoxRecord {
  std::string text;
  std::string caption;
};
// The most recent boxes, oldest first (the record keeps the last kMessageBoxRecordLimit).
constexpr size_t kMessageBoxRecordLimit = 64;
std::vector<MessageBoxRecord> RecordedMessageBoxes();
void ClearRecordedMessageBoxes();

/*
 * Turns the popup's answer into go or stay: with unsaved changes, anything but a successful save
 * or Discard returns false.
 */
#include "app/UnsavedSongQuestion.h"

#include "app/Studio.h"
#include "ui/MessagePopup.h"

namespace {
constexpr int kSave = 1, kDiscard = 2;
}  // namespace

bool AskBeforeReplacingSong(CStudio& studio) {
  if (!studio.m_History.Unsaved()) return true;
  CMessagePopup popup;
  const int choice =
      popup.Show(studio.m_Surface, "Song Not Saved", "01Save,02Discard,03Cancel", POPUP_SHOW_BUTTONS);
  if (choice == kSave) return studio.SaveCurrentSong();
  return choice == kDiscard;
}

#pragma once
// Picks an item of the studio's edit menu (F2) by its command id, as a user
// taps it: the menu's rows, separators included, follow its menu string.
#include "app/EditCommands.h"
#include "platform/ProgramGlobals.h"
#include "sequencer/TrackSet.h"
#include "support/StudioHarness.h"
#include "ui/DropDownMenu.h"

inline int EditMenuRow(int id, bool hasControllers) {
  switch (id) {
    case EDIT_CUT: return 0;
    case EDIT_COPY: return 1;
    case EDIT_PASTE: return 2;
    case EDIT_SELECT_ALL: return 3;
    case EDIT_ZOOM: return 5;
    case EDIT_LOOP_START: return 6;
    case EDIT_LOOP_END: return 7;
    case EDIT_TRACK_NAME: return 9;
    case EDIT_SONG_FINISH: return 10;
    case EDIT_DELETE_CONTROLLERS: return 12;
    default: return hasControllers ? 13 : 12;  // the screen's quantize item
  }
}

inline void PickEdit(CStudioHarness& studio, int id) {
  constexpr int kRow = 16;
  const bool points = studio.OnStudio([] { return midi.HasControllers(g_CurrentChannel); });
  studio.Key(VK_F2);
  const int top = studio.OnStudio([] { return g_DropDownMenu.Top(); });
  studio.Tap(40, top + EditMenuRow(id, points) * kRow + kRow / 2);
}

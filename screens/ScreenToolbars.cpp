/*
 * Builds the studio's five toolbars from constant button tables and switches sub-pages by clicking
 * their buttons. Build must run before a toolbar is drawn or clicked, since it supplies the images
 * and buttons. The sub-page tables number their buttons from 1, and SelectSubPage depends on that.
 */
#include "screens/ScreenToolbars.h"

#include <cstddef>

#include "ui/UiResources.h"

namespace {
// Button flags.
constexpr int kToggle = TOOLBAR_TOGGLE, kRadio = TOOLBAR_RADIO, kGroup = TOOLBAR_GROUP, kPressed = TOOLBAR_PRESSED;

struct ToolbarButton {
  int id, image, flags;
};

// The table's length is deduced from the array, so adding a button to a table needs no separate
// count. Init runs before the buttons are added.
template <size_t N>
void Fill(CToolbar& toolbar, const char* image, int x, int y, int width, const ToolbarButton (&buttons)[N]) {
  toolbar.Init(&GetUiBitmap(image), x, y, width);
  for (const ToolbarButton& b : buttons) toolbar.AddButton(b.id, b.image, b.flags);
}
}  // namespace

void CScreenToolbars::Build() {
  static const ToolbarButton transport[] = {
      {TRANSPORT_LOOP, 0, kToggle},          {TRANSPORT_RETURN, 1, kRadio | kGroup}, {TRANSPORT_REWIND, 2, kRadio},
      {TRANSPORT_STOP, 3, kRadio},           {TRANSPORT_PAUSE, 4, kToggle | kRadio}, {TRANSPORT_PLAY, 5, kRadio},
      {TRANSPORT_FORWARD, 6, kRadio},        {TRANSPORT_END, 7, kRadio}};
  static const ToolbarButton screens[] = {{SELECT_TRACKS, 0, kRadio | kPressed},
                                       {SELECT_PIANO_ROLL, 1, kRadio},
                                       {SELECT_INSTRUMENT, 2, kRadio},
                                       {SELECT_MIXER, 3, kRadio},
                                       {SELECT_RESOURCES, 4, kRadio}};
  static const ToolbarButton instrument[] = {{1, 0, kRadio | kGroup | kPressed}, {2, 1, kRadio}, {3, 2, kRadio},
                                          {4, 3, kRadio},                     {5, 4, kRadio}, {6, 5, kRadio}};
  // Ids and images differ in order here: button 2 shows image 2 and button 3 shows image 1.
  static const ToolbarButton mixer[] = {{1, 0, kRadio | kGroup | kPressed}, {2, 2, kRadio}, {3, 1, kRadio}};
  static const ToolbarButton resources[] = {{1, 0, kRadio | kGroup | kPressed}, {2, 1, kRadio}, {3, 2, kRadio}};
  // Button count times width comes to 240 for each bar: 8 * 30, 5 * 48, 6 * 40 and 3 * 80.
  Fill(m_Transport, "TOOLBARIMAGE", 0, 20, 30, transport);
  Fill(m_Screens, "TOOLBAR2", 0, 304, 48, screens);
  Fill(m_Instrument, "TOOLBAR3", 0, 287, 40, instrument);
  Fill(m_Mixer, "TOOLBAR4", 0, 287, 80, mixer);
  Fill(m_Resources, "TOOLBAR5", 0, 287, 80, resources);
}

// Screens without sub-pages give null, which callers must check.
CToolbar* CScreenToolbars::SubPageToolbar(int screen) {
  switch (screen) {
    case 3: return &m_Instrument;
    case 4: return &m_Mixer;
    case 5: return &m_Resources;
    default: return nullptr;
  }
}

void CScreenToolbars::SelectSubPage(int screen, int index) {
  CToolbar* toolbar = SubPageToolbar(screen);
  // index counts from 0 and button ids from 1, so index 2 clicks button 3. On a screen without a
  // sub-page toolbar the call does nothing.
  if (toolbar) toolbar->Click(index + 1);
}

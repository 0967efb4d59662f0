/*
 * Turns desktop keys, wheel steps, pointer moves and extra clicks into calls on the current
 * screen's widgets, the transport, the song and patch commands, and the input dispatcher. The
 * wheel goes first to a knob or slider under the pointer, then to zoom or sideways scrolling on
 * the two grid screens, and otherwise to the screen's scroll bar. Hover, wheel and drag share
 * m_Described, which remembers the widget last described or hovered over, so that resting the
 * pointer on it does not show its text again.
 */
#include "app/DesktopInput.h"

#include <algorithm>

#include "app/EditCommands.h"
#include "app/InputDispatcher.h"
#include "app/PatchCommands.h"
#include "app/SongCommands.h"
#include "app/StatusMessage.h"
#include "app/Studio.h"
#include "platform/InputMessages.h"
#include "platform/ProgramGlobals.h"
#include "platform/Window.h"
#include "screens/GridHitAreas.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"
#include "ui/FileList.h"
#include "ui/Widget.h"
#include "ui/WidgetList.h"

namespace {
using Areas = CGridHitAreas;
constexpr int kListRowsPerStep = 3;   // file list rows one wheel step scrolls
constexpr int kPitchesPerStep = 2;    // piano roll rows one wheel step scrolls
constexpr uint32_t kDescriptionMs = 1500;
constexpr int kEraserTool = 2;

bool OnGridScreen(int screen) { return screen == SCREEN_TRACKS || screen == SCREEN_PIANO_ROLL; }

int SongEditSize() {
  int size = 0;
  for (int t = 0; t < kTrackCount; ++t) size += midi.NoteCount(t) + midi.ControllerCount(t);
  return size;
}
}  // namespace

bool CDesktopInput::ControlKey(int vk) {
  CSongCommands& songs = m_Studio.m_FilePages.Songs();
  switch (vk) {
    case 'S':
      if (IsKeyDown(VK_SHIFT)) songs.Save();
      else songs.SaveToOwnFile();
      return true;
    case 'O':
      // The song list is the studio's open dialog: a double click or "Load" opens.
      m_Studio.m_ResourcesPage = 0;
      m_Studio.m_Toolbars.SelectSubPage(SCREEN_RESOURCES, 0);
      m_Studio.ShowScreen(SCREEN_RESOURCES);
      return true;
    case 'N': songs.New(); return true;
    default: return EditShortcut(vk);
  }
}

bool CDesktopInput::EditShortcut(int vk) {
  int command = 0;
  switch (vk) {
    case 'C': command = EDIT_COPY; break;
    case 'X': command = EDIT_CUT; break;
    case 'V': command = EDIT_PASTE; break;
    case 'A': command = EDIT_SELECT_ALL; break;
    case 'D': command = EDIT_DUPLICATE; break;
    default: return false;
  }
  if (OnGridScreen(m_Studio.m_Screen)) m_Dispatcher.RunEditCommand(command);
  return true;
}

void CDesktopInput::Wheel(int steps, int x, int y) {
  if (steps == 0) return;
  CWidgetList* widgets = m_Studio.CurrentWidgets();
  // HitTest counts from 1 so that 0 can mean no widget; a hit of 1 is At(0).
  const int hit = widgets ? widgets->HitTest(x, y) : 0;
  CWidget* widget = hit ? widgets->At(hit - 1) : nullptr;
  const bool control = IsKeyDown(VK_CONTROL), shift = IsKeyDown(VK_SHIFT);
  if (widget && (widget->Kind() == PARAM_KIND_KNOB || widget->Kind() == PARAM_KIND_SLIDER)) {
    if (widget->Turn(steps, shift)) {
      // The instrument and mixer pages change the song where the history cannot follow.
      if (m_Studio.m_Screen == SCREEN_INSTRUMENT || m_Studio.m_Screen == SCREEN_MIXER) m_Studio.m_History.MarkChanged();
      ShowDescription(widget);
    }
    // The wheel is used up even when the control did not turn, so the screen never scrolls while
    // the pointer is on a knob or slider.
    return;
  }
  if (OnGridScreen(m_Studio.m_Screen) && control) return ZoomAround(steps, x);
  if (OnGridScreen(m_Studio.m_Screen) && shift) return ScrollSideways(steps);
  ScrollScreen(steps);
}

// Turns the first visible slider with this id. A null owner accepts any; the file list passes
// itself, so a slider of another owner with the same id is passed over.
bool CDesktopInput::TurnBar(int id, int steps, const void* owner) {
  CWidgetList* widgets = m_Studio.CurrentWidgets();
  if (!widgets) return false;
  for (int i = 0; i < widgets->Count(); ++i) {
    CWidget* widget = widgets->At(i);
    if (widget->m_Id != id || widget->Kind() != PARAM_KIND_SLIDER || widget->IsHidden()) continue;
    if (owner && widget->m_Owner != owner) continue;
    return widget->Turn(steps, false);
  }
  return false;
}

// Each screen scrolls what it lists: tracks, pitches, mixer columns, files.
void CDesktopInput::ScrollScreen(int steps) {
  switch (m_Studio.m_Screen) {
    case SCREEN_TRACKS: TurnBar(CStudioPageOwner::kTrackListBar, steps); break;
    case SCREEN_PIANO_ROLL: TurnBar(CStudioPageOwner::kPitchBar, steps * kPitchesPerStep); break;
    case SCREEN_MIXER: TurnBar(CChannelPageOwner::kMixerScrollBar, steps); break;
    default: TurnBar(CFileList::kScrollBarId, steps * kListRowsPerStep, &m_Studio.m_FileList); break;
  }
}

// Wheel up shows what comes earlier, as in every desktop sequencer.
void CDesktopInput::ScrollSideways(int steps) {
  for (int i = 0; i < std::abs(steps); ++i) {
    if (steps > 0) g_Transport.ScrollLeft();
    else g_Transport.ScrollRight();
  }
}

// The tick under the pointer stays where it is: zooming in (wheel up) looks
// closer at what the pointer is on.
void CDesktopInput::ZoomAround(int steps, int x) {
  const int left = m_Studio.m_Screen == SCREEN_TRACKS ? Areas::kTrackLeft : Areas::kNoteLeft;
  const int offset = std::max(0, x - left);
  // The tick has to be read before SetZoom, while the offset still converts at the old scale.
  const int tick = g_Transport.XToTicks(offset);
  const int zoom = std::clamp(g_Transport.m_PixelsPerStep + (steps > 0 ? 1 : -1), 1, CTransport::kMaxZoom);
  if (zoom == g_Transport.m_PixelsPerStep) return;
  g_Transport.SetZoom(zoom);
  g_Transport.ApplySongEnd(g_Transport.m_SongEnd);
  // At the new scale the view must start this far before the tick. The start is rounded down to a
  // whole step: with 96 ticks a step, 250 becomes 250 - 58 = 192, so the tick may move right by
  // less than a step. Near the song's beginning a negative start becomes 0.
  const int start = tick - g_Transport.PixelsToTicks(offset);
  g_Transport.SetViewStart(std::max(0, start - start % std::max(1, g_Transport.m_TicksPerStep.load())));
}

void CDesktopInput::Hover(int x, int y) {
  CWidgetList* widgets = m_Studio.CurrentWidgets();
  const int hit = widgets ? widgets->HitTest(x, y) : 0;
  CWidget* widget = hit ? widgets->At(hit - 1) : nullptr;
  if (widget == m_Described) return;
  // Set even when it is null: leaving a widget and coming back to it shows its text again.
  m_Described = widget;
  if (widget) ShowDescription(widget);
}

// Skips Hover's check for the same widget, so the text is renewed on each call while the value
// changes.
void CDesktopInput::DescribeDragged(CWidget* widget) {
  if (widget) ShowDescription(widget);
}

void CDesktopInput::ShowDescription(CWidget* widget) {
  char text[96];
  if (!widget->Describe(text, sizeof text)) return;
  m_Described = widget;
  ShowStatus(text, kStatusCentred, kStatusY, 0, kDescriptionMs);
}

// The first click of the two selected the file.
void CDesktopInput::DoubleClick(int x, int y) {
  CFileList& list = m_Studio.m_FileList;
  m_Studio.TapFileList(x, y);
  // The point must lie on the selected row, so a double click beside the rows does not load the
  // file selected earlier.
  if (list.Selected() < 0 || list.IndexAt(x, y) != list.Selected()) return;
  if (m_Studio.m_Screen == SCREEN_RESOURCES && m_Studio.m_ResourcesPage == 0) m_Studio.m_FilePages.Songs().Load();
  else if (m_Studio.m_Screen == SCREEN_INSTRUMENT && m_Studio.m_InstrumentPage == CInstrumentScreen::kPatchView)
    m_Studio.m_FilePages.Patches().Load();
}

void CDesktopInput::RightDown(int x, int y) {
  if (!OnGridScreen(m_Studio.m_Screen)) return;
  // Erasing comes before the menu: in the piano roll the menu opens only when the press took
  // nothing away.
  if (m_Studio.m_Screen == SCREEN_PIANO_ROLL && EraseUnder(x, y)) return;
  const bool inGrid = m_Studio.m_Screen == SCREEN_TRACKS
                          ? x >= 0 && x < Areas::kTrackRight && y >= Areas::kTrackTop && y <= Areas::kTrackBottom
                          : x > Areas::kNoteLeft && x < Areas::kNoteRight && y >= Areas::kNoteTop && y <= Areas::kLaneBottom;
  if (inGrid) m_Dispatcher.ShowEditMenu(x, y);
}

// The eraser, for one press: true when it took something away.
bool CDesktopInput::EraseUnder(int x, int y) {
  const int before = SongEditSize();
  const int tool = m_Studio.m_EditTool;
  // The tool is swapped only for this press and put back before returning, so the musician's
  // choice survives whether or not anything was erased.
  m_Studio.m_EditTool = kEraserTool;
  m_Dispatcher.PressAndRelease(x, y);
  m_Studio.m_EditTool = tool;
  return SongEditSize() != before;
}

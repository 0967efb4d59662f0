/*
 * Turns window messages into studio commands. HandleInput splits them into keys, stylus and
 * desktop pointer events. A press is offered to one area after another, and the kind it leaves in
 * m_Drag decides where the moves and the release go. Keys run down a chain in KeyDown that stops
 * at the first taker. Menus return the picked id, which ApplyOption or ApplyEditCommand carries
 * out. A marker or loop drag opens a history step on the press, which EndDragChange closes while
 * m_Drag still holds the kind.
 */
#include "app/InputDispatcher.h"

#include <algorithm>
#include <cstdio>

#include "app/DesktopInput.h"
#include "app/EditCommands.h"
#include "app/OptionsMenu.h"
#include "app/StatusMessage.h"
#include "app/Studio.h"
#include "app/UnsavedSongQuestion.h"
#include "audio/AudioEngine.h"
#include "audio/AudioLock.h"
#include "audio/Settings.h"
#include "gfx/Colour.h"
#include "platform/InputMessages.h"
#include "platform/ProgramGlobals.h"
#include "platform/Window.h"
#include "sequencer/LiveInput.h"
#include "sequencer/Sequencer.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"
#include "ui/DropDownMenu.h"
#include "ui/KeyTable.h"
#include "ui/MessagePopup.h"
#include "ui/SongFinishDialog.h"
#include "ui/TrackNameDialog.h"
#include "ui/WidgetList.h"

namespace {
constexpr int kPreviewNote = 69, kPreviewVelocity = 64;
constexpr int kOptionsMenuX = 15, kOptionsMenuY = 270;
constexpr int kEditMenuX = 0, kEditMenuY = 320;
constexpr int DIALOG_OK = 1;
constexpr int kZoomFitSong = 7;  // the zoom menu's "Fit Song"

// A slot holding 0 has no key; without that test a key code of 0 would match it.
bool IsKey(int vk, int slot) { return g_KeyTable[slot] != 0 && vk == g_KeyTable[slot]; }

bool HasSelectedNote(int track) {
  int cursor = 0;
  return midi.NextSelectedNote(track, &cursor) != nullptr;
}

bool OnGridScreen(int screen) { return screen == SCREEN_TRACKS || screen == SCREEN_PIANO_ROLL; }
}  // namespace

// A key or a press can open a menu that takes the stylus's release: a lane
// stroke still open ends, so that the edits that follow are rebuilt at once.
void CInputDispatcher::EndEditStroke() { m_Studio.m_SongEditor.EndStroke(); }

void CInputDispatcher::Reset() {
  EndEditStroke();
  m_Drag.Reset();
  m_Previewing = false;
  m_PreviewChannel = -1;
  m_Piano.Reset();
}

void CInputDispatcher::HandleInput(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case MSG_KEY_DOWN: KeyDown(static_cast<int>(wParam)); break;
    case MSG_KEY_UP: KeyUp(static_cast<int>(wParam)); break;
    // The old status goes before the tap is routed, so a message the tap itself brings up is not
    // dismissed with it.
    case MSG_STYLUS_DOWN:
      DismissStatusOnTap();
      StylusDown(PositionX(lParam), PositionY(lParam));
      break;
    case MSG_STYLUS_MOVE: StylusMove(PositionX(lParam), PositionY(lParam)); break;
    case MSG_STYLUS_UP: StylusUp(PositionX(lParam), PositionY(lParam)); break;
    case MSG_STYLUS_DOUBLE: m_Desktop.DoubleClick(PositionX(lParam), PositionY(lParam)); break;
    // KeyDown and StylusDown end an open stroke themselves; the right button and the wheel bypass
    // both, so it is done here.
    case MSG_RIGHT_DOWN:
      EndEditStroke();
      m_Desktop.RightDown(PositionX(lParam), PositionY(lParam));
      break;
    case MSG_MOUSE_WHEEL:
      EndEditStroke();
      // wParam is unsigned; going through the signed type of its width first keeps a negative
      // wheel turn negative.
      m_Desktop.Wheel(static_cast<int>(static_cast<intptr_t>(wParam)), PositionX(lParam), PositionY(lParam));
      break;
    case MSG_POINTER_HOVER: m_Desktop.Hover(PositionX(lParam), PositionY(lParam)); break;
    default: break;
  }
}

// The first match takes the key, so the order is a priority: an action key from g_KeyTable wins
// over the piano and the fixed shortcuts even when it is a letter, while the start key comes after
// the piano.
void CInputDispatcher::KeyDown(int vk) {
  EndEditStroke();
  if (IsKeyDown(VK_CONTROL) && (vk == 'Z' || vk == 'Y')) {
    if (vk == 'Z' && !IsKeyDown(VK_SHIFT)) m_Studio.UndoEdit();
    else m_Studio.RedoEdit();
    return;
  }
  if (IsKeyDown(VK_CONTROL) && m_Desktop.ControlKey(vk)) return;
  if (vk == VK_F11) {
    if (CWindow* window = GetMainWindow()) window->ToggleFullScreen();
    return;
  }
  if (IsKey(vk, KEY_SLOT_ACTION3)) return ConfirmExit();
  if (IsKey(vk, KEY_SLOT_ACTION1)) return ShowOptionsMenu(kOptionsMenuX, kOptionsMenuY);
  if (IsKey(vk, KEY_SLOT_ACTION2)) {
    if (OnGridScreen(m_Studio.m_Screen)) ShowEditMenu(kEditMenuX, kEditMenuY);
    return;
  }
  if (IsKey(vk, KEY_SLOT_PREVIEW) && StartPreview()) return;
  if (vk == VK_F3) return ToggleKeysPlay();
  // With the piano on, its letters and digits play instead of their shortcuts.
  if (m_Piano.KeyDown(vk, g_CurrentChannel)) return;
  // Space plays and stops as in every desktop sequencer.
  if (IsKey(vk, KEY_SLOT_START) || vk == VK_SPACE) return m_Studio.m_TransportCommands.StartOrStop();
  switch (vk) {
    case VK_DELETE: m_EditCommands.DeleteKey(); break;
    case 'Q': m_EditCommands.QuantizeKey(); break;
    case VK_PRIOR: Zoom(+1); break;
    case VK_NEXT: Zoom(-1); break;
    case VK_LEFT: ScrollBeat(false); break;
    case VK_RIGHT: ScrollBeat(true); break;
    case VK_UP: m_Studio.StepChannel(-1); break;
    case VK_DOWN: m_Studio.StepChannel(+1); break;
    case 'R': ToggleRecord(); break;
    case 'F':
      if (OnGridScreen(m_Studio.m_Screen)) FitSong();
      break;
    default: break;
  }
}

void CInputDispatcher::KeyUp(int vk) {
  if (IsKey(vk, KEY_SLOT_PREVIEW)) StopPreview();
  m_Piano.KeyUp(vk);
}

void CInputDispatcher::ToggleKeysPlay() {
  m_Piano.SetOn(!m_Piano.IsOn());
  ShowStatus(m_Piano.IsOn() ? "Keys Play Notes" : "Keys Play Off", kStatusCentred, kStatusY, 0, 1000);
}

void CInputDispatcher::ToggleRecord() {
  m_Studio.m_Recording.SetArmed(!m_Studio.m_Recording.IsArmed());
  ShowStatus(m_Studio.m_Recording.IsArmed() ? "Record On" : "Record Off", kStatusCentred, kStatusY, 0, 1000);
}

bool CInputDispatcher::StartPreview() {
  // A held key can repeat its down message, and the repeat must not strike the note again. False
  // lets KeyDown offer the key to what follows, as it does for a channel with no instrument.
  if (m_Previewing) return false;
  CInstrument* instrument = m_Studio.GetInstrumentObject(g_CurrentChannel);
  if (!instrument) return false;
  CLockGuard lock(g_AudioLock);
  instrument->NoteOn(kPreviewNote, kPreviewVelocity);
  m_Previewing = true;
  m_PreviewChannel = g_CurrentChannel;
  return true;
}

void CInputDispatcher::StopPreview() {
  if (!m_Previewing) return;
  // Looked up anew, since the channel may have lost or changed its instrument while the key was
  // down. The preview state is cleared either way, or the next press would be refused.
  CInstrument* instrument = m_Studio.GetInstrumentObject(m_PreviewChannel);
  if (instrument) {
    CLockGuard lock(g_AudioLock);
    instrument->AllNotesOff(m_PreviewChannel);
  }
  m_Previewing = false;
  m_PreviewChannel = -1;
}

// Page Up and Down walk the Zoom menu's range: Fit Song below x1, when the
// song is wider than the view there.
void CInputDispatcher::Zoom(int delta) {
  int zoom = g_Transport.m_PixelsPerStep;
  // Several steps per pixel means the song is fitted, one notch below x1: from there Page Up goes
  // to x1 and Page Down does nothing. From x3, Page Down passes x2 and x1 and then fits the song.
  if (g_Transport.m_StepsPerPixel > 1) {
    if (delta > 0) m_Studio.m_SongEditor.SetZoomFromMenu(1);
    return;
  }
  if (delta < 0 && zoom < 2) return FitSong();
  if (delta > 0 && zoom >= CTransport::kMaxZoom) return;
  g_Transport.SetZoom(zoom + delta);
  g_Transport.ApplySongEnd(g_Transport.m_SongEnd);
}

// The whole song in view: to its end marker or its last note, whichever is later.
void CInputDispatcher::FitSong() {
  int end = g_Transport.m_SongEnd;
  // Every note is looked at, because an early long note can end after the last one to start.
  for (int t = 0; t < kTrackCount; ++t)
    for (int i = 0; i < midi.NoteCount(t); ++i) {
      const NoteRecord* note = midi.Note(t, i);
      // Summed in 64 bits and capped: start 2147483000 with length 1000 would overflow an int, and
      // gives 2147483647 instead.
      end = std::max(end, static_cast<int>(std::min<int64_t>(INT32_MAX, static_cast<int64_t>(note->m_Start) + note->m_Length)));
    }
  g_Transport.FitToView(end);
  g_Transport.ApplySongEnd(g_Transport.m_SongEnd);
}

void CInputDispatcher::ScrollBeat(bool forward) {
  if (forward) g_Transport.ScrollRight();
  else g_Transport.ScrollLeft();
}

// A marker drag is one step of the history, from the press to the release;
// a knob or a drawing on the instrument and mixer pages changes the song
// where the history cannot follow (the song page's buttons save and load it,
// and of the patch view's buttons only Load changes the song, and says so).
void CInputDispatcher::EndDragChange() {
  const bool patchFiles =
      m_Studio.m_Screen == SCREEN_INSTRUMENT && m_Studio.m_InstrumentPage == CInstrumentScreen::kPatchView;
  const bool songPage = (m_Studio.m_Screen == SCREEN_INSTRUMENT && !patchFiles) || m_Studio.m_Screen == SCREEN_MIXER;
  // StylusDown and StylusUp run this before m_Drag.Reset(), which clears the kind. Scrub and
  // Marker must match the kinds for which StylusDown calls BeginChange, so that no step is left
  // open.
  switch (m_Drag.m_Kind) {
    case DragKind::Scrub: m_Studio.m_History.EndChange("Set Loop"); break;
    case DragKind::Marker: m_Studio.m_History.EndChange("Move Marker"); break;
    case DragKind::Widget:
    case DragKind::Drawing:
      if (songPage) m_Studio.m_History.MarkChanged();
      break;
    default: break;
  }
}

void CInputDispatcher::StylusDown(int x, int y) {
  EndEditStroke();
  m_LastStylusY = y;
  EndDragChange();  // a release that never came
  m_Drag.Reset();
  // What the user sees on top gets the tap: the screen's drawing area and
  // widgets first.
  if (m_Studio.CurrentScreen().StylusHook(x, y)) {
    // The hook has already had this point; remembering it lets StylusMove skip a move that stays
    // there.
    m_Drag.m_Kind = DragKind::Drawing;
    m_Drag.m_LastX = x;
    m_Drag.m_LastY = y;
    return;
  }
  CWidgetList* widgets = m_Studio.CurrentScreen().Widgets();
  if (widgets && widgets->StylusDown(nullptr, x, y)) {
    m_Drag.m_Kind = DragKind::Widget;
    return;
  }
  if (OnGridScreen(m_Studio.m_Screen)) {
    GridScreenStylusDown(x, y);
  } else {
    PickSubPage(x, y);
    m_Studio.TapFileList(x, y);
  }
  // Only the routing above tells which kind of drag this is, so the history step opens after it.
  // EndDragChange closes it on the release, or on the next press if the release got lost.
  if (m_Drag.m_Kind == DragKind::Scrub || m_Drag.m_Kind == DragKind::Marker) m_Studio.m_History.BeginChange();
  PickScreen(x, y);
}

void CInputDispatcher::GridScreenStylusDown(int x, int y) {
  const bool tracks = m_Studio.m_Screen == SCREEN_TRACKS;
  if (tracks ? m_TrackInput.StylusDown(x, y, m_Drag) : m_PianoRollInput.StylusDown(x, y, m_Drag)) return;
  if (m_Header.HandleHeaderTap(x, y)) return;
  int id = m_Studio.m_Toolbars.m_Transport.Pick(x, y);
  if (id) m_Studio.m_TransportCommands.Run(id);
}

void CInputDispatcher::StylusMove(int x, int y) {
  m_LastStylusY = y;
  if (!m_Drag.Active()) return;
  if (m_Drag.m_Kind == DragKind::Widget) {
    if (CWidgetList* widgets = m_Studio.CurrentScreen().Widgets())
      if (widgets->StylusMove(x, y)) m_Desktop.DescribeDragged(widgets->Pressed());
    return;
  }
  if (m_Drag.m_Kind == DragKind::Drawing) {
    // A point the area already has changes nothing.
    if (x != m_Drag.m_LastX || y != m_Drag.m_LastY) m_Studio.CurrentScreen().StylusHook(x, y);
    m_Drag.m_LastX = x;
    m_Drag.m_LastY = y;
    return;
  }
  if (m_Studio.m_Screen == SCREEN_TRACKS) m_TrackInput.StylusMove(x, y, m_Drag);
  else if (m_Studio.m_Screen == SCREEN_PIANO_ROLL) m_PianoRollInput.StylusMove(x, y, m_Drag);
}

void CInputDispatcher::StylusUp(int x, int y) {
  (void)x;
  m_LastStylusY = y;
  EndDragChange();
  if (m_Drag.m_Kind == DragKind::Widget) {
    // The drag is cleared before the widget gets its release, so whatever that release sets off
    // finds no drag in progress.
    m_Drag.Reset();
    if (CWidgetList* widgets = m_Studio.CurrentScreen().Widgets()) widgets->StylusUp(nullptr);
    return;
  }
  if (m_Studio.m_Screen == SCREEN_TRACKS) m_TrackInput.StylusUp(m_Drag);
  else if (m_Studio.m_Screen == SCREEN_PIANO_ROLL) m_PianoRollInput.StylusUp(m_Drag);
  m_Drag.Reset();
}

void CInputDispatcher::PickSubPage(int x, int y) {
  const int screen = m_Studio.m_Screen;
  CToolbar* toolbar = m_Studio.m_Toolbars.SubPageToolbar(screen);
  int id = toolbar ? toolbar->Pick(x, y) : 0;
  if (!id) return;
  // Pick gives 0 for no button, so ids count from 1. The instrument and resources pages count from
  // 0, so id 1 is page 0 there; the mixer page keeps the id as it is.
  switch (screen) {
    case SCREEN_INSTRUMENT: m_Studio.m_InstrumentPage = id - 1; break;
    case SCREEN_MIXER: m_Studio.m_MixerPage = id; break;
    case SCREEN_RESOURCES: m_Studio.m_ResourcesPage = id - 1; break;
    default: return;
  }
  m_Studio.RefreshScreen();
}

void CInputDispatcher::PickScreen(int x, int y) {
  switch (m_Studio.m_Toolbars.m_Screens.Pick(x, y)) {
    case SELECT_TRACKS: m_Studio.ShowScreen(SCREEN_TRACKS); break;
    case SELECT_PIANO_ROLL: m_Studio.ShowScreen(SCREEN_PIANO_ROLL); break;
    case SELECT_INSTRUMENT: m_Studio.ShowScreen(SCREEN_INSTRUMENT); break;
    case SELECT_MIXER: m_Studio.ShowScreen(SCREEN_MIXER); break;
    case SELECT_RESOURCES: m_Studio.ShowScreen(SCREEN_RESOURCES); break;
    default: break;
  }
}

void CInputDispatcher::ShowOptionsMenu(int x, int y) {
  m_Piano.ReleaseAll();
  const int channel = g_CurrentChannel;
  // The values go in by position, so they have to follow the order of OptionStates' fields; two
  // swapped bools would still compile. The solo value is channel + 1, with 0 for none, and the
  // last entry is turned round because omni means not per channel.
  OptionStates states{g_Transport.m_Follow,
                      g_Transport.m_LoopMode,
                      g_Engine.GetSolo() == channel + 1,
                      g_Engine.GetMute(channel),
                      g_Settings.m_DisplayTrackNames != 0,
                      g_Engine.IsMetronomeOn(),
                      m_Piano.IsOn(),
                      m_Studio.m_Recording.IsArmed(),
                      m_Studio.m_Recording.IsQuantizing(),
                      !g_LiveInput.IsPerChannel()};
  char menu[256];
  BuildOptionsMenu(states, menu, sizeof menu);
  ApplyOption(g_DropDownMenu.Open(m_Studio.m_Surface, x, y, menu));
}

void CInputDispatcher::ApplyOption(int id) {
  const int channel = g_CurrentChannel;
  switch (id) {
    case OPTION_FOLLOW_SONG: g_Transport.m_Follow = !g_Transport.m_Follow; break;
    case OPTION_LOOP_MODE: m_Studio.m_TransportCommands.SetLoopMode(!g_Transport.m_LoopMode); break;
    case OPTION_SOLO_TRACK:
      // Channel 3 is stored as 4. If another channel had the solo, it passes to this one; a second
      // pick on the same channel stores 0 and ends it.
      g_Engine.SetSolo(g_Engine.GetSolo() == channel + 1 ? 0 : channel + 1);
      m_Studio.RefreshScreen();
      break;
    case OPTION_MUTE_TRACK:
      g_Engine.SetMute(channel, !g_Engine.GetMute(channel));
      m_Studio.RefreshScreen();
      break;
    case OPTION_TRACK_NAMES: g_Settings.m_DisplayTrackNames = g_Settings.m_DisplayTrackNames ? 0 : 1; break;
    case OPTION_METRONOME: g_Engine.SetMetronome(!g_Engine.IsMetronomeOn()); break;
    case OPTION_KEYS_PLAY: ToggleKeysPlay(); break;
    case OPTION_RECORD: ToggleRecord(); break;
    case OPTION_RECORD_QUANTIZE: m_Studio.m_Recording.SetQuantize(!m_Studio.m_Recording.IsQuantizing()); break;
    case OPTION_MIDI_OMNI: g_LiveInput.SetPerChannel(!g_LiveInput.IsPerChannel()); break;
    default: break;
  }
}

void CInputDispatcher::ShowEditMenu(int x, int y) {
  // "Undo Move Notes" and "Redo Move Notes" stand above "Exit Program" while
  // there is a step to take, so the rows above keep their places; step names
  // are short, so the menu stays within its limits. Related rows share a
  // group, so that with every optional row (controller points, both steps)
  // the menu is 18 rows and fits the screen whole.
  char history[96] = {};
  // A null name means there is no step that way, and its piece of the text stays empty. Each piece
  // brings its own leading comma, so a missing one leaves no blank row.
  const char* undo = m_Studio.m_History.UndoName();
  const char* redo = m_Studio.m_History.RedoName();
  if (undo || redo)
    std::snprintf(history, sizeof history, "%s%s%s%s", undo ? ",16Undo " : "", undo ? undo : "",
                  redo ? ",17Redo " : "", redo ? redo : "");
  m_Piano.ReleaseAll();
  // The longest text fits: 100 characters of fixed rows, 21 for the controllers, 17 for the
  // quantize row, 3 for the separator, 95 of history and 15 for the exit make 251, plus the ending
  // null.
  char menu[256];
  std::snprintf(menu, sizeof menu, "%s%s%s,00%s,15Exit Program",
                "01Cut,02Copy,03Paste,04Select All,00,08Zoom,05Loop Start,06Loop End,00,09Track Name,13Song Finish,00",
                midi.HasControllers(g_CurrentChannel) ? ",07Delete Controllers" : "",
                m_Studio.m_Screen == SCREEN_TRACKS ? ",12Quantize Song"
                : HasSelectedNote(g_CurrentChannel)   ? ",10Quantize Notes"
                                                           : ",11Quantize Track",
                history);
  ApplyEditCommand(g_DropDownMenu.Open(m_Studio.m_Surface, x, y, menu));
}

void CInputDispatcher::PressAndRelease(int x, int y) {
  StylusDown(x, y);
  StylusUp(x, y);
}

void CInputDispatcher::ApplyEditCommand(int id) {
  if (m_EditCommands.Run(id)) return;
  switch (id) {
    case EDIT_ZOOM: {
      // Above the "Zoom" row the edit menu had, where the stylus just was.
      int x = g_DropDownMenu.Left(), y = m_LastStylusY;
      // Until the next Open the menu object still describes the edit menu just closed, so the
      // row's place is read now. With the top at 100 and rows 20 high, index 5 gives y = 200. If
      // no such row is found, the last stylus height stands.
      for (int i = 0; i < g_DropDownMenu.Items().Count(); ++i)
        if (g_DropDownMenu.Items().Id(i) == EDIT_ZOOM) y = g_DropDownMenu.Top() + i * g_DropDownMenu.RowHeight();
      char menu[] = "01#x1,02#x2,03#x3,04#x4,05#x5,06#x6,00,07#Fit Song";
      CDropDownMenu::MarkCurrent(g_Transport.m_StepsPerPixel > 1 ? kZoomFitSong : g_Transport.m_PixelsPerStep.load(),
                                 menu);
      // Six zooms, the separator and Fit Song. With the Zoom row at 200 and rows 20 high the menu
      // opens at 200 - 160 = 40; near the top edge it is held at 0.
      const int rows = 8;
      int zoom = g_DropDownMenu.Open(m_Studio.m_Surface, x, std::max(0, y - rows * g_DropDownMenu.RowHeight()), menu);
      if (zoom == kZoomFitSong) {
        FitSong();
      } else if (zoom) {
        m_Studio.m_SongEditor.SetZoomFromMenu(zoom);
        // Only a zoom from x1 to x6 is remembered; Fit Song leaves m_EditZoom as it was.
        m_Studio.m_EditZoom = zoom;
      }
      break;
    }
    case EDIT_TRACK_NAME: AskTrackName(); break;
    case EDIT_SONG_FINISH: AskSongFinish(); break;
    case EDIT_UNDO: m_Studio.UndoEdit(); break;
    case EDIT_REDO: m_Studio.RedoEdit(); break;
    case EDIT_EXIT: ConfirmExit(); break;
    default: break;
  }
}

void CInputDispatcher::AskTrackName() {
  const int track = g_CurrentChannel;
  char name[kTrackNameChars + 1] = {};
  if (const char* current = midi.TrackName(track)) std::snprintf(name, sizeof name, "%s", current);
  m_Studio.DrawFrame();
  // The frame just drawn is covered with one plain colour behind the dialog. If drawing cannot
  // begin, the dialog still opens, without that backdrop.
  if (m_Studio.m_Surface.BeginDraw()) {
    m_Studio.m_Surface.Clear(MakeColour(82, 132, 181));
    m_Studio.m_Surface.EndDraw();
  }
  if (TrackNameDialog(m_Studio.m_Surface, name) == DIALOG_OK) m_Studio.RenameTrack(track, name);
}

void CInputDispatcher::AskSongFinish() {
  int bars = m_Studio.m_SongEditor.SongFinishBars();
  if (SongFinishDialog(m_Studio.m_Surface, &bars) != DIALOG_OK) return;
  // Opened only after OK, so a cancelled dialog leaves no step in the history. bars went in as the
  // current length and came back as the chosen one.
  m_Studio.m_History.BeginChange();
  m_Studio.m_SongEditor.SetSongFinishBars(bars);
  m_Studio.m_History.EndChange("Song Finish");
}

// With changes not saved the question is about them first: Save (then
// exit, unless the save failed), Discard (exit) or Cancel.
void CInputDispatcher::ConfirmExit() {
  if (m_Studio.m_History.Unsaved()) {
    if (AskBeforeReplacingSong(m_Studio)) m_Studio.CloseAnswered();
    return;
  }
  CMessagePopup popup;
  // 1 is the id of Yes; No or another result leaves the program running.
  if (popup.Show(m_Studio.m_Surface, "Exit Program?", "01Yes,02No", POPUP_SHOW_BUTTONS) == 1) m_Studio.CloseAnswered();
}

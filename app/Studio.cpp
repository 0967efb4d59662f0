#include "app/Studio.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/CpuOverloadGuard.h"
#include "app/FailureReport.h"
#include "app/InputFileKind.h"
#include "app/LeftoverFiles.h"
#include "app/MidiImportCommand.h"
#include "app/MixerStep.h"
#include "app/OutsideFiles.h"
#include "app/OverloadScreen.h"
#include "app/Preferences.h"
#include "app/ReplayedPageRefresh.h"
#include "app/StatusMessage.h"
#include "app/StatusMessageDraw.h"
#include "app/StudioCall.h"
#include "app/SoundOutput.h"
#include "app/StudioImportHost.h"
#include "app/UnsavedSongQuestion.h"
#include "audio/AudioEngine.h"
#include "audio/Settings.h"
#include "gfx/Fade.h"
#include "instruments/InstrumentStatus.h"
#include "instruments/SampleFileDialog.h"
#include "platform/Clock.h"
#include "platform/FileLocations.h"
#include "platform/InputMessages.h"
#include "platform/MessageBox.h"
#include "platform/OpenRequests.h"
#include "platform/ProgramGlobals.h"
#include "screens/GridHitAreas.h"
#include "screens/LaneSource.h"
#include "sequencer/CompoundStep.h"
#include "sequencer/EngineTargets.h"
#include "sequencer/MidiImport.h"
#include "sequencer/Sequencer.h"
#include "sequencer/SongFile.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"
#include "ui/KeyTable.h"
#include "ui/MessagePopup.h"
#include "ui/ModalLoop.h"
#include "ui/OpenFileDialog.h"
#include "ui/ReplaceQuestion.h"
#include "ui/UiResources.h"

CStudio g_Studio;

namespace {
constexpr int kChannelCount = 16;
constexpr uint32_t kStatusMs = 1000;
constexpr int kScreenCount = 5;
constexpr int kVisibleTracks = 12;  // rows of the track list
constexpr uint32_t kAllTracks = (1u << kTrackCount) - 1;
// MSG_CLOSE's wParam when the unsaved song was asked about already.
constexpr uintptr_t kCloseAnswered = 1;

// Instruments report long work ("Working", the tuner's dots) at once.
void ShowInstrumentStatusNow(const char* text, uint32_t durationMs) { g_Studio.ShowStatusNow(text, durationMs); }

// The save dialog's question before it writes over a file.
bool AskReplaceWithPopup(void*, CScreenSurface& screen, const char* title, const char*) {
  CMessagePopup popup;
  return popup.Show(screen, title, "01Yes,02No", POPUP_SHOW_BUTTONS) == 1;
}

// The drum machine's "Set" and the sampler's "Load" choose their WAV here.
bool ChooseSampleWithDialog(const char* title, const char* extension, char* path, size_t size) {
  return OpenFileDialog(g_Studio.m_Surface, title, path, size, extension, kSampleFileFilter);
}

const char* FileName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}
}  // namespace

bool CStudio::OnCreate(CWindow* window, const StudioOptions& options) {
  m_Window = window;
  m_Active = false;
  InitialiseApplication(options.soundOutput);
  m_Surface.OpenDisplay(window);
  if (options.showSplash) ShowSplash(m_Surface);
  LoadResources();
  BindStatusDrawing(&m_Surface);
  SetReplaceQuestion(&AskReplaceWithPopup, nullptr);
  SetSampleFileChooser(&ChooseSampleWithDialog);
  m_Active = true;
  m_KeepBackup = false;
  m_InterruptAsks = options.interruptAsks;
  m_History.Clear();  // a studio started again in the same process begins afresh
  RemoveLeftoverFiles(options.openFile);
  if (options.openFile) OpenFile(options.openFile);
  UpdateTitle();
  m_Autosave.OfferRestore();
  m_Autosave.Start(options.autosaveIntervalMs, GetTickCount());
  return true;
}

void CStudio::InitialiseApplication(int soundOutput) {
  LoadKeyTable(g_KeyTable, 0);
  m_FrameRate.Reset();
  g_StatusMessage.Clear();
  RemoveAllInstruments();
  RemoveAllEffects();
  // A studio started again in the same process (as tests do) reads its
  // preferences as a new process would.
  g_Settings.ResetToDefaults();
  ReadPreferences(CurrentFileLocations().preferences.c_str());
  // Without a device that takes the format the studio runs silently.
  SetWaveOutBufferFrames(static_cast<uint32_t>(g_Settings.m_BufferFrames.load()));
  SetWaveOutAutoConnect(g_Settings.m_JackAutoConnect != 0);
  const SoundOutput output = SoundOutputFromNumber(soundOutput >= 0 ? soundOutput : g_Settings.m_SoundOutput.load());
  StartEngineOnSoundOutput(output, g_Settings.m_SampleRate, g_Settings.m_Stereo != 0, kChannelCount);
  if (g_Engine.IsOpen() && !g_Engine.HasSoundDevice()) {
    std::fprintf(stderr, "quavrion: no audio device; playing silently\n");
    ReportStatus("No Audio Device");
  }
  m_AudioWatch.Reset();
  g_Engine.SetBypassEffects(g_Settings.m_BypassEffects != 0);
  ConnectSequencerToEngine();
  m_Recording.Reset();
  m_Midi.Start();
  SetInstrumentStatusHandler(&ShowInstrumentStatusNow);
  m_Input.Reset();
  ResetPlayState();
  g_Transport.ApplyStartupDefaults();
  AllocateTrackStorage();
}

// A studio started again in the same process (as tests do) begins where a
// new process would: stopped at the start, no loop, nothing muted or soloed,
// the metronome off, the view following the playhead (a song played is seen
// as it plays, as in every desktop sequencer).
void CStudio::ResetPlayState() {
  g_Transport.ReturnToZero();
  g_Transport.SetLoop(0, 0);
  g_Transport.SetLoopMode(false);
  g_Transport.m_Follow = true;
  g_Engine.SetSolo(0);
  for (int channel = 0; channel < kChannelCount; ++channel) g_Engine.SetMute(channel, false);
  g_Engine.SetMetronome(false);
}

void CStudio::AllocateTrackStorage() {
  if (!midi.AllocateTracks(g_Transport.m_TicksPerStep))
    ShowMessageBox("midi.AllocateTracks() Error", "Out of Memory");
  if (!clipboard.AllocateTracks(g_Transport.m_TicksPerStep))
    ShowMessageBox("clipboard.AllocateTracks() Error", "Out of Memory");
}

void CStudio::ReportStatus(const char* text) { ShowStatus(text, kStatusCentred, kStatusY, 0, kStatusMs); }

void CStudio::LoadResources() {
  static_cast<CStudioView&>(*this) = CStudioView();
  m_Screen = SCREEN_TRACKS;
  m_MixerPage = 1;
  g_CurrentChannel = 0;
  m_SaveOptions = SAVE_ALL;
  // A folder too long for a path leaves no song path rather than a cut one.
  int length = std::snprintf(g_SongPath, kMaxPath, "%s/noname.song", CurrentFileLocations().songs.c_str());
  if (length < 0 || static_cast<size_t>(length) >= kMaxPath) g_SongPath[0] = '\0';
  LoadUiFonts();
  LoadScreenBitmaps();
  m_Toolbars.Build();
  SetUpFileList();
  ShowScreen(SCREEN_TRACKS);
}

// The list as it is before a view aims it at its folder.
void CStudio::SetUpFileList() {
  const std::string folder = CurrentFileLocations().songs;
  m_FileList.SetFont(&GetUiFont(UiFont::Small2));
  m_FileList.SetGeometry(10, 10, 210, 10);
  m_FileList.SetPattern("*.sng");
  m_FileList.SetFolder(folder.c_str());
  m_InstrumentScreen.SetPatchView(&m_PatchView);
}

bool CStudio::TapFileList(int x, int y) {
  const bool shown = (m_Screen == SCREEN_RESOURCES && m_ResourcesScreen.ShowsFileList()) ||
                     (m_Screen == SCREEN_INSTRUMENT && m_InstrumentPage == CInstrumentScreen::kPatchView &&
                      m_PatchView.ShowsFileList());
  return shown && m_FileList.Tap(x, y);
}

void CStudio::LoadScreenBitmaps() {
  static const char* const kBitmaps[] = {"TOOLS",         "CHECKBOX", "TOOLBARIMAGE", "TOOLBAR2",     "TOOLBAR3",
                                         "TOOLBAR4",      "TOOLBAR5", "PIANOROLL2",   "CONTROLLER",   "SCORESCR",
                                         "TRACKSCR",      "MASTERMIXER", "CHANNELMIXER", "VOICE",     "EFFECT",
                                         "SMALLVU"};
  // Decoded now so that no frame waits for a first decode.
  for (const char* name : kBitmaps) GetUiBitmap(name);
}

CScreen& CStudio::CurrentScreen() {
  CScreen* screens[kScreenCount] = {&m_TrackScreen, &m_PianoRollScreen, &m_InstrumentScreen, &m_MixerScreen,
                                    &m_ResourcesScreen};
  int index = (m_Screen >= 1 && m_Screen <= kScreenCount) ? m_Screen - 1 : 0;
  return *screens[index];
}

void CStudio::ShowScreen(int screen) {
  if (screen < 1 || screen > kScreenCount) return;
  // The instrument screen opens on the type view when there is nothing to edit.
  if (screen == SCREEN_INSTRUMENT && !GetInstrumentObject(g_CurrentChannel) && m_InstrumentPage != 0) {
    m_InstrumentPage = 0;
    m_Toolbars.SelectSubPage(SCREEN_INSTRUMENT, 0);
  }
  m_Screen = screen;
  // The bottom bar lights the screen shown, however it was reached.
  m_Toolbars.m_Screens.Click(screen);
  m_Input.ForgetHover();
  RefreshScreen();
}

void CStudio::RefreshScreen() { CurrentScreen().Show(); }

void CStudio::SetChannelView(int first, int row) {
  m_FirstTrack = std::clamp(first, 0, kChannelCount - kVisibleTracks);
  m_CursorRow = std::clamp(row, 0, kVisibleTracks - 1);
  g_CurrentChannel = m_FirstTrack + m_CursorRow;
  RefreshScreen();
}

void CStudio::StepChannel(int delta) {
  const int channel = g_CurrentChannel + delta;
  if (channel < 0 || channel >= kChannelCount) return;
  int first = m_FirstTrack;
  if (channel < first) first = channel;
  else if (channel >= first + kVisibleTracks) first = channel - kVisibleTracks + 1;
  SetChannelView(first, channel - first);
}

void CStudio::ApplyTempo(int bpm) {
  // Every track: notes that shared a tick may part at the new tempo and the
  // undo must put them back in their order.
  m_History.BeginChange(kAllTracks);
  ApplySongTempo(bpm);
  // The list's times and the running clock are both in ticks of the old tempo.
  RebuildPlayList();
  g_Transport.JumpTo(g_Transport.m_Position);
  m_History.EndChange("Set Tempo");
}

void CStudio::ApplyMetre(int beatsPerBar) {
  m_History.BeginChange();
  g_Transport.SetBeatsPerBar(beatsPerBar);
  // The grid's ticks follow the bar, so snapping and quantize use the new one.
  g_Transport.SetGrid(g_Transport.m_GridType);
  m_History.EndChange("Set Time Signature");
}

void CStudio::RenameTrack(int track, const char* name) {
  m_History.BeginChange();
  midi.SetTrackName(track, name);
  m_History.EndChange("Track Name");
}

void CStudio::UndoEdit() {
  const char* name = m_History.UndoName();
  if (!name) return;
  char text[96];
  std::snprintf(text, sizeof text, "Undo %s", name);
  m_History.Undo();
  RefreshScreen();
  ShowStatus(text, kStatusCentred, kStatusY, 0, kStatusMs);
}

void CStudio::RedoEdit() {
  const char* name = m_History.RedoName();
  if (!name) return;
  char text[96];
  std::snprintf(text, sizeof text, "Redo %s", name);
  m_History.Redo();
  RefreshScreen();
  ShowStatus(text, kStatusCentred, kStatusY, 0, kStatusMs);
}

void CStudio::SelectLane(int source, int param) {
  m_LaneSource = source;
  m_LaneParam = param;
  m_LaneSwitch = false;
  m_LaneMinimum = 0.0f;
  m_LaneMaximum = static_cast<float>(CGridHitAreas::kLaneMaxValue);
  const ParamDesc* desc = param == LANE_VELOCITY ? nullptr
                                                 : FindParam(CLaneSource::Owner(*this, g_CurrentChannel, source), param);
  if (!desc) return;
  m_LaneSwitch = desc->kind == PARAM_KIND_BUTTON;
  m_LaneMinimum = desc->minimum;
  m_LaneMaximum = desc->maximum;
}

void CStudio::HandleMessage(const Message& message) {
  switch (message.message) {
    case MSG_CLOSE:
      if (message.wParam == kCloseAnswered || RequestClose()) {
        if (m_Window) m_Window->Destroy();
        OnDestroy();
      }
      break;
    case MSG_REDRAW_REQUEST:  // a second start asked us to show ourselves
      if (m_Active) DrawFrame();
      break;
    case MSG_KEY_DOWN:
    case MSG_KEY_UP:
    case MSG_STYLUS_MOVE:
    case MSG_STYLUS_DOWN:
    case MSG_STYLUS_UP:
    case MSG_COMMAND:
    case MSG_TIMER:
    case MSG_APP_INPUT: HandleInput(message.message, message.wParam, message.lParam); break;
    // A menu or dialog hands on what it does not use: the pointer's extra
    // messages are meant for it alone, never for the screen under it.
    case MSG_STYLUS_DOUBLE:
    case MSG_RIGHT_DOWN:
    case MSG_MOUSE_WHEEL:
    case MSG_POINTER_HOVER:
      if (ModalDepth() == 0) HandleInput(message.message, message.wParam, message.lParam);
      break;
    case MSG_STUDIO_CALL: reinterpret_cast<StudioCall*>(message.lParam)->Run(); break;
    case MSG_OPEN_FILE: OpenWaitingFiles(*this); break;
    default: break;  // focus changes reach the display through the window's listener
  }
}

// The window's close button asks as the user's own exit does.
bool CStudio::RequestClose() {
  if (!AskBeforeReplacingSong(*this)) return false;
  m_Active = false;
  return true;
}

void CStudio::CloseAnswered() { PostThreadMessage(GetCurrentThreadId(), MSG_CLOSE, kCloseAnswered, 0); }

void CStudio::OnDestroy() {
  m_Active = false;
  UnbindStatusDrawing();
  m_Surface.CloseDisplay();
  PostQuitMessage(0);
}

void CStudio::HandleInput(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  m_Input.HandleInput(message, wParam, lParam);
  m_Recording.Update();
  if (m_ScreenRefreshDue) {
    m_ScreenRefreshDue = false;
    RefreshScreen();
  }
  m_InputRedraw = true;
}

bool CStudio::TakeInputRedraw() {
  bool redraw = m_InputRedraw;
  m_InputRedraw = false;
  return redraw;
}

void CStudio::OnTerminationRequest() {
  m_KeepBackup = m_Autosave.WriteForExit();
  PostQuitMessage(0);
}

void CStudio::OnInterruptRequest() {
  if (!m_InterruptAsks || !m_History.Unsaved()) {
    OnTerminationRequest();
    return;
  }
  // A second SIGINT while this asks ends the question and the studio as SIGTERM does.
  if (AskBeforeReplacingSong(*this)) CloseAnswered();
}

void CStudio::RecordSlotChange(const char* name, int channel, int slot, const std::function<void()>& change) {
  CChannelSlotStep::SlotState before = CChannelSlotStep::Capture(*this, channel, slot);
  change();
  auto step = std::make_unique<CChannelSlotStep>(name, *this);
  if (step->Add(channel, slot, std::move(before))) m_History.Push(std::move(step));
}

// The song menu's save: the dialog asks where, starting from the song's path.
bool CStudio::SaveCurrentSong() {
  m_FilePages.Songs().Save();
  return !m_History.Unsaved();
}

void CStudio::Exit() {
  // A clean exit leaves no backup; one ended by a signal keeps it for the next start.
  if (!m_KeepBackup) m_Autosave.Remove();
  // Every step runs also when the engine never started.
  m_Midi.Stop();
  m_Input.Reset();
  m_Recording.SetArmed(false);
  ReleaseAllNotes();
  RemoveAllInstruments();
  RemoveAllEffects();
  g_Engine.Stop();
  SetInstrumentStatusHandler(nullptr);
  SetSampleFileChooser(nullptr);
  SetReplaceQuestion(nullptr, nullptr);
  // There is no window left to show it in; the settings of this run are lost.
  const std::string preferences = CurrentFileLocations().preferences;
  if (!WritePreferences(preferences.c_str()))
    std::fprintf(stderr, "quavrion: the preferences could not be saved to %s/%s\n", preferences.c_str(),
                 kPreferencesFileName);
}

bool CStudio::BeginDraw() { return m_Active && m_Window && m_Window->IsOpen() && m_Surface.BeginDraw(); }

void CStudio::EndDraw() { m_Surface.EndDraw(); }

void CStudio::DrawFrame() {
  if (!BeginDraw()) return;
  TakeSequencerRecords();
  CurrentScreen().Draw(m_Surface);
  m_Toolbars.m_Screens.Draw(m_Surface);
  m_FrameRate.Feed(GetTickCount());
  m_AudioWatch.Update();
  if (m_History.Unsaved() != m_TitleUnsaved) UpdateTitle();
  // On the virtual clock nothing has to keep up with real time, and the frame
  // rate counts virtual milliseconds: the guard would stop a song for nothing.
  if (!CVirtualClock::IsEnabled() &&
      IsCpuOverloaded(g_Transport.m_Running, m_FrameRate.Rate(), g_Engine.GetMixingTime())) {
    EndDraw();
    HandleCpuOverload();
    return;
  }
  ShowStatus(nullptr);
  EndDraw();
}

void CStudio::TakeSequencerRecords() {
  m_TransportCommands.ReleaseButtons(g_Sequencer.TakeReleasedButtons());
  m_Recording.Update();
  RefreshReplayedPages(CurrentWidgets(), g_Sequencer.TakePageRefresh(), *this);
}

void CStudio::HandleCpuOverload() {
  // Playback stops so that the interface stays usable; the next frame
  // redraws the screen once the picture is dismissed.
  m_TransportCommands.StopAndSilence();
  ShowOverloadScreen(m_Surface);
  m_InputRedraw = true;
}

void CStudio::ShowStatusNow(const char* text, uint32_t duration) {
  g_StatusMessage.Clear();
  DrawFrame();
  if (!text || !BeginDraw()) return;
  DrawStatusText(text, kStatusCentred, kStatusY, 0);
  EndDraw();
  // It stays up for its duration in the frames that follow the long operation.
  ShowStatus(text, kStatusCentred, kStatusY, 0, duration);
}

void CStudio::ClearSong() {
  g_Transport.Stop();
  ReleaseAllNotes();
  midi.ClearAll();
  RemoveAllInstruments();
  RemoveAllEffects();
  RebuildPlayList();
  g_Transport.ReturnToZero();
}

// The import replaces tracks, tempo, instruments, effects and the mixer: one
// step with every channel's instrument and effects and the mixer as they were.
bool CStudio::ImportMidi(const char* path, int mode) {
  constexpr uint32_t kAllTracks = (1u << kTrackCount) - 1;
  constexpr int kFirstSlot = CChannelSlotStep::kInstrumentSlot, kLastSlot = kSlots - 1;
  std::vector<CChannelSlotStep::SlotState> before;
  for (int channel = 0; channel < kChannels; ++channel)
    for (int slot = kFirstSlot; slot <= kLastSlot; ++slot) before.push_back(CChannelSlotStep::Capture(*this, channel, slot));
  std::vector<uint8_t> mixer = CMixerStep::Capture(g_Engine);
  m_History.BeginChange(kAllTracks);
  CStudioImportHost host(*this);
  const bool imported = RunMidiImport(host, path, mode, midi, &clipboard, g_Transport);
  auto slots = std::make_unique<CChannelSlotStep>("Import MIDI File", *this);
  size_t index = 0;
  for (int channel = 0; channel < kChannels; ++channel)
    for (int slot = kFirstSlot; slot <= kLastSlot; ++slot) slots->Add(channel, slot, std::move(before[index++]));
  // The mixer goes back after the effects, whose switches it holds.
  auto changes = std::make_unique<CCompoundStep>("Import MIDI File");
  auto mixerStep = std::make_unique<CMixerStep>("Import MIDI File", g_Engine, std::move(mixer));
  if (mixerStep->Changed()) changes->Add(std::move(mixerStep));
  if (!slots->Empty()) changes->Add(std::move(slots));
  m_History.EndChange("Import MIDI File", changes->Empty() ? nullptr : std::move(changes));
  return imported;
}

bool CStudio::OpenFile(const char* path) {
  bool opened = false;
  errno = 0;
  const InputKind kind = ClassifyInputFile(path);
  int error = kind == InputKind::Missing ? errno : 0;
  switch (kind) {
    case InputKind::Midi: opened = ImportMidi(path, MIDI_IMPORT_BY_TRACK); break;
    case InputKind::Song: {
      CSongFile song(midi, &clipboard, g_Transport, g_Engine, *this, &g_Sequencer);
      opened = song.LoadSongFromPath(path);
      error = song.OpenError();
      if (opened) {
        RebuildPlayList();
        g_Transport.ReturnToZero();
        ShowStatus("Song Loaded", kStatusCentred, kStatusY, 0, kStatusMs);
      }
      break;
    }
    default: break;
  }
  // A song opened anew has nothing to take back; an import is a step.
  if (kind != InputKind::Midi || !opened) m_History.Clear();
  if (!opened) {
    ClearSong();
    ReportFailure("Load Error", error, path);
    return false;
  }
  if (std::strlen(path) < kMaxPath) std::snprintf(g_SongPath, kMaxPath, "%s", path);
  m_FilePages.Songs().SetOwnFile(kind == InputKind::Song);
  ShowScreen(SCREEN_TRACKS);
  UpdateTitle();
  return true;
}

bool CStudio::ReplaceSongWithFile(const char* path) { return AskBeforeReplacingSong(*this) && OpenFile(path); }

void CStudio::UpdateTitle() {
  m_TitleUnsaved = m_History.Unsaved();
  if (!m_Window) return;
  char title[kMaxPath + 32];
  std::snprintf(title, sizeof title, "%s%s - %s", m_TitleUnsaved ? "*" : "", FileName(g_SongPath), kWindowTitle);
  m_Window->SetTitle(g_SongPath[0] ? title : kWindowTitle);
}

/*
 * Supplies the studio's patch, song, save and preferences pages and acts on their widgets. The
 * constructor turns the rows of a fixed table into parameter descriptions, and GetPage fills in
 * the current settings each time before it hands them out. HandleEvent sends a changed widget to
 * the song, patch or export actions, or to ApplyPreference. Most preferences take effect at once,
 * but sample rate and stereo stay on the page until ApplyChanges reads them back from its widgets,
 * because applying them restarts the engine and empties the song.
 */
#include "app/ResourcesPageOwner.h"

#include "app/Preferences.h"
#include "app/Studio.h"
#include "audio/Settings.h"
#include "ui/MessagePopup.h"
#include "ui/PageBuilder.h"
#include "ui/Widget.h"
#include "ui/WidgetList.h"

namespace {
constexpr uint8_t BUTTON = PARAM_KIND_BUTTON, KNOB = PARAM_KIND_KNOB, LABEL = PARAM_KIND_LABEL;
constexpr uint16_t SMALL = WIDGET_SMALL_SHEET, RIGHT = WIDGET_LABEL_RIGHT, TOGGLE = WIDGET_TOGGLE,
                   RADIO = WIDGET_RADIO, GROUP = WIDGET_GROUP_START;
constexpr int kFrameX = 10, kFrameY = 10, kResourcesFrameY = 200, kExportFrameY = 180;
constexpr uint16_t kExportStyle = 8;  // the arrow out of the box
constexpr int kLatencyX = 140, kLatencyY = 40, kOutputX = 110;

// One widget as plain data. The constructor passes the fields on in this order, with a value of 0
// between `maximum` and `label`.
struct Row {
  int id, page;
  uint8_t kind;
  uint16_t flags, extra;
  int x, y;
  float minimum, maximum;
  const char* label;
};

// The page number tells the pages apart, since all rows end up in one array. Ids written as
// numbers have to agree with the names that RefreshValues and HandleEvent switch on. The first
// radio button of a set carries GROUP, the others follow without it, and the row after the set
// carries GROUP again, so keep that order when adding rows.
const Row kRows[] = {
    {0, 2, LABEL, WIDGET_TITLE, 0, kFrameX, kFrameY, 0, 1, "Voice Patches"},
    {210, 2, BUTTON, SMALL, 11, 25, 254, 0, 1, "Load"},
    {211, 2, BUTTON, SMALL, 10, 57, 254, 0, 1, "Save"},
    {212, 2, BUTTON, SMALL, 7, 215, 254, 0, 1, "Delete"},

    {0, 3, LABEL, WIDGET_TITLE, 0, kFrameX, kFrameY, 0, 1, "Load Song"},
    {21, 3, BUTTON, SMALL, 11, 25, 254, 0, 1, "Load"},
    {9, 3, BUTTON, SMALL, 7, 57, 254, 0, 1, "Delete"},
    {217, 3, BUTTON, SMALL, 11, 144, 254, 0, 1, "Browse"},
    {11, 3, BUTTON, SMALL, 5, 176, 254, 0, 1, "Import"},
    {10, 3, BUTTON, SMALL, 5, 208, 254, 0, 1, "New"},

    {0, 4, LABEL, WIDGET_TITLE, 0, kFrameX, kFrameY, 0, 1, "Save Song"},
    {7, 4, BUTTON, TOGGLE | SMALL | RIGHT, 3, 25, 40, 0, 1, "Mixer Settings"},
    {6, 4, BUTTON, TOGGLE | SMALL | RIGHT, 3, 25, 60, 0, 1, "Instrument Patches"},
    {8, 4, BUTTON, TOGGLE | SMALL | RIGHT, 3, 25, 80, 0, 1, "Effects Settings"},
    {213, 4, BUTTON, TOGGLE | SMALL | RIGHT, 3, 25, 100, 0, 1, "Save Controller Data"},
    {5, 4, BUTTON, SMALL, 10, 25, 140, 0, 1, "Save"},
    {0, 4, LABEL, WIDGET_TITLE, 0, kFrameX, kExportFrameY, 0, 1, "Export"},
    {214, 4, BUTTON, SMALL | RIGHT, kExportStyle, 25, 210, 0, 1, "Export Audio"},
    {215, 4, BUTTON, SMALL | RIGHT, kExportStyle, 25, 230, 0, 1, "Export Stems"},
    {216, 4, BUTTON, SMALL | RIGHT, kExportStyle, 25, 250, 0, 1, "Export MIDI"},

    {0, 5, LABEL, WIDGET_TITLE, 0, kFrameX, kFrameY, 0, 1, "Preferences"},
    {0, 5, LABEL, WIDGET_TITLE, 0, kFrameX, kResourcesFrameY, 0, 1, "Resources"},
    {PREF_RATE_22K, 5, BUTTON, RADIO | GROUP | SMALL | RIGHT, 4, 25, 40, 0, 1, "22 kHz"},
    {PREF_RATE_44K, 5, BUTTON, RADIO | SMALL | RIGHT, 4, 25, 60, 0, 1, "44 kHz"},
    {PREF_STEREO, 5, BUTTON, GROUP | TOGGLE | SMALL | RIGHT, 4, 25, 80, 0, 1, "Stereo"},
    {PREF_APPLY, 5, BUTTON, SMALL | RIGHT, 0, 25, 100, 0, 1, "Apply Changes"},
    {PREF_BYPASS_EFFECTS, 5, BUTTON, GROUP | TOGGLE | SMALL | RIGHT, 3, 25, 130, 0, 1, "Bypass Effects"},
    {PREF_HQ_MODE, 5, BUTTON, GROUP | TOGGLE | SMALL | RIGHT, 3, 25, 150, 0, 1, "HQ Mode"},
    {PREF_TRACK_NAMES, 5, BUTTON, GROUP | TOGGLE | SMALL | RIGHT, 3, 25, 170, 0, 1, "Display Track Names"},
    {PREF_MASTER_TUNE, 5, KNOB, PARAM_TWO_DECIMALS, 0, 198, 40, -1, 1, "Master Tune"},
    {PREF_DEVICE_VOLUME, 5, KNOB, PARAM_INTEGER, 0, 198, 98, 0, 64, "Master Volume"},
    {PREF_METRONOME_VOLUME, 5, KNOB, PARAM_INTEGER, 0, 198, 156, 0, 64, "Metronome Vol"},
    // In milliseconds at the current rate; the range follows the rate. The
    // stream opens again at the new size, so it changes once, on release.
    {PREF_LATENCY, 5, KNOB, WIDGET_TELL_ON_RELEASE, 0, kLatencyX, kLatencyY, 0, 1, "Latency"},
    // Where the sound goes, applied at once; JACK's ports to the speakers at start.
    {PREF_OUTPUT_AUTO, 5, BUTTON, RADIO | GROUP | SMALL | RIGHT, 4, kOutputX, 80, 0, 1, "Auto Out"},
    {PREF_OUTPUT_JACK, 5, BUTTON, RADIO | SMALL | RIGHT, 4, kOutputX, 100, 0, 1, "JACK Out"},
    {PREF_OUTPUT_SDL, 5, BUTTON, RADIO | SMALL | RIGHT, 4, kOutputX, 120, 0, 1, "SDL Out"},
    {PREF_JACK_CONNECT, 5, BUTTON, GROUP | TOGGLE | SMALL | RIGHT, 3, kOutputX, 150, 0, 1, "AutoConnect"},
};

// Takes a bool so that a masked bit such as `options & SAVE_MIXER` gives 1.0 whatever the weight
// of the bit.
float Flag(bool on) { return on ? 1.0f : 0.0f; }

// The same buffer lasts longer at a lower rate: 441 frames are 10 ms at 44100 and 20 ms at 22050.
float LatencyMsAt(int frames) {
  return static_cast<float>(frames) * 1000.0f / static_cast<float>(g_Settings.m_SampleRate.load());
}
}  // namespace

CResourcesPageOwner::CResourcesPageOwner(CStudio& studio) : m_Studio(studio), m_Songs(studio), m_Patches(studio), m_Exports(studio) {
  m_Name = "Studio";
  // The loop below fills `m_Page` without a bounds test, so a table that has outgrown the array
  // must stop the build here.
  static_assert(sizeof kRows / sizeof kRows[0] <= kDescCount, "the page array holds every row");
  for (const Row& row : kRows)
    m_Page[m_Count++] = MakeParamDesc(row.id, row.page, row.kind, row.flags, row.extra, row.x, row.y, row.minimum,
                                      row.maximum, 0.0f, row.label);
}

// The pages show what is in effect when they are built.
void CResourcesPageOwner::RefreshValues() {
  const int options = m_Studio.m_SaveOptions;
  for (int i = 0; i < m_Count; ++i) {
    ParamDesc& desc = m_Page[i];
    float value = 0.0f;
    // Ids without a case, such as the titles and the push buttons, keep the 0 set above.
    switch (desc.id) {
      case kSaveMixer: value = Flag(options & SAVE_MIXER); break;
      case kSavePatches: value = Flag(options & SAVE_PATCHES); break;
      case kSaveEffects: value = Flag(options & SAVE_EFFECTS); break;
      case kSaveControllers: value = Flag(options & SAVE_CONTROLLERS); break;
      case PREF_RATE_22K: value = Flag(g_Settings.m_SampleRate == 22050); break;
      case PREF_RATE_44K: value = Flag(g_Settings.m_SampleRate == 44100); break;
      case PREF_STEREO: value = Flag(g_Settings.m_Stereo != 0); break;
      case PREF_BYPASS_EFFECTS: value = Flag(g_Settings.m_BypassEffects != 0); break;
      case PREF_HQ_MODE: value = Flag(g_Settings.m_HqMode != 0); break;
      case PREF_TRACK_NAMES: value = Flag(g_Settings.m_DisplayTrackNames != 0); break;
      case PREF_MASTER_TUNE: value = static_cast<float>(g_Settings.m_MasterTune.load()); break;
      case PREF_DEVICE_VOLUME: value = static_cast<float>(DeviceVolumeForPage()); break;
      case PREF_METRONOME_VOLUME: value = static_cast<float>(g_Settings.m_MetronomeVolume.load()); break;
      case PREF_OUTPUT_AUTO:
      case PREF_OUTPUT_SDL:
      // The distance from PREF_OUTPUT_AUTO is compared with the setting, so the three ids must
      // follow each other in the order of the setting's values. A setting of 0 lights Auto and no
      // other.
      case PREF_OUTPUT_JACK: value = Flag(g_Settings.m_SoundOutput == desc.id - PREF_OUTPUT_AUTO); break;
      case PREF_JACK_CONNECT: value = Flag(g_Settings.m_JackAutoConnect != 0); break;
      case PREF_LATENCY:
        // The ends of the knob come from the first and last choice, which relies on
        // `kLatencyChoices` running from smallest to largest. They are worked out again on each
        // refresh because the rate may have changed.
        desc.minimum = LatencyMsAt(kLatencyChoices[0]);
        desc.maximum = LatencyMsAt(kLatencyChoices[kLatencyChoiceCount - 1]);
        value = LatencyMsForPage();
        break;
      default: break;
    }
    StoreParamValue(&desc, value);
  }
}

// Hands out the object's own array, not a copy, with the rows of all the pages together; the next
// call overwrites the values in it.
bool CResourcesPageOwner::GetPage(ParamDesc** first, int* count) {
  RefreshValues();
  *first = m_Page;
  *count = m_Count;
  return true;
}

bool CResourcesPageOwner::HandleEvent(CWidget* widget) {
  // False tells the caller that the event was not handled here.
  if (!widget || (widget->m_Flags & CONTROLLER_EVENT)) return false;
  const float value = widget->m_Value;
  const bool on = value != 0.0f;
  switch (widget->m_Id) {
    case kSaveSong: m_Songs.Save(); return true;
    case kSavePatches: m_Songs.SetSaveOption(SAVE_PATCHES, on); return true;
    case kSaveMixer: m_Songs.SetSaveOption(SAVE_MIXER, on); return true;
    case kSaveEffects: m_Songs.SetSaveOption(SAVE_EFFECTS, on); return true;
    case kSaveControllers: m_Songs.SetSaveOption(SAVE_CONTROLLERS, on); return true;
    case kExportWav: m_Exports.ExportWav(); return true;
    case kExportStems: m_Exports.ExportStems(); return true;
    case kExportMidi: m_Exports.ExportMidi(); return true;
    case kDeleteSong: m_Songs.Delete(); return true;
    case kNewSong: m_Songs.New(); return true;
    case kImport: m_Songs.Import(); return true;
    case kLoadSong: m_Songs.Load(); return true;
    case kBrowseSong: m_Songs.Browse(); return true;
    case kLoadPatch: m_Patches.Load(); return true;
    // kSavePatch is the button that saves a patch; kSavePatches above is the toggle for what a
    // song save includes.
    case kSavePatch: m_Patches.Save(); return true;
    case kDeletePatch: m_Patches.Delete(); return true;
    case PREF_APPLY: ApplyChanges(); return true;
    case PREF_LATENCY:
      // Called directly, because ApplyPreference has no case for the latency and would return
      // false.
      ApplyPreferenceControl(PREF_LATENCY, value);
      widget->m_Value = LatencyMsForPage();  // the knob rests on the setting taken
      return true;
    default: return ApplyPreference(widget->m_Id, value);
  }
}

// A knob hands its value back as the page is built; a value that is already
// in effect changes nothing (the page shows the master tune as a float and
// the device volume in 64ths).
bool CResourcesPageOwner::ApplyPreference(int id, float value) {
  switch (id) {
    case PREF_RATE_22K:
    case PREF_RATE_44K:
    // Reported as handled although nothing is stored: the widget keeps the choice until
    // ApplyChanges reads it with ValueOf.
    case PREF_STEREO: return true;  // they wait for "Apply Changes"
    case PREF_MASTER_TUNE:
      // Uses the same cast as RefreshValues, so that an untouched knob still matches if the
      // setting holds more digits than a float.
      if (value == static_cast<float>(g_Settings.m_MasterTune.load())) return true;
      break;
    case PREF_DEVICE_VOLUME:
      if (ParamValueToInt(value) == DeviceVolumeForPage()) return true;
      break;
    case PREF_BYPASS_EFFECTS:
    case PREF_HQ_MODE:
    case PREF_TRACK_NAMES:
    case PREF_METRONOME_VOLUME:
    case PREF_OUTPUT_AUTO:
    case PREF_OUTPUT_SDL:
    case PREF_OUTPUT_JACK:
    case PREF_JACK_CONNECT: break;
    default: return false;
  }
  ApplyPreferenceControl(id, value);
  return true;
}

void CResourcesPageOwner::ApplyChanges() {
  CMessagePopup popup;
  // Yes carries the number 01 in the button list; with any other result the settings and the song
  // stay as they are.
  if (popup.Show(m_Studio.m_Surface, "Apply Settings?", "01Yes,02No", POPUP_SHOW_BUTTONS) != 1) return;
  CWidgetList& page = *GetPageList();
  OutputControls controls;
  // The choices are read from the widgets, not from `g_Settings`, which still holds the values in
  // effect, and they are gathered before anything is stopped or restarted.
  controls.rate22k = page.ValueOf(PREF_RATE_22K) > 0.0f;
  controls.rate44k = page.ValueOf(PREF_RATE_44K) > 0.0f;
  controls.stereo = page.ValueOf(PREF_STEREO) > 0.0f ? 1 : 0;
  // Nothing may play while the engine restarts with the empty song.
  m_Studio.m_TransportCommands.StopAndSilence();
  ApplyOutputSettings(true, controls, m_Studio);
  // The song is gone: a save must not offer to write the empty one over it.
  ResetSongPath();
  // Title and screen come last, so that they are drawn from the new settings and the cleared song
  // path.
  m_Studio.UpdateTitle();
  m_Studio.RefreshScreen();
}

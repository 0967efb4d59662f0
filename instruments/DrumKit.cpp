/*
 * Twelve sample pads are played, edited and stored here. A note picks a pad; NoteOn turns that
 * pad's sample, volume and pitch into a voice, and Render adds the active voices into the block
 * until each runs out. Voices borrow their pad's sample data, so replacing a sound means stopping
 * every voice and swapping under g_AudioLock, with file reading and freeing left outside it.
 * Volume and pitch are atomics and can change without the lock. Page events enter through
 * HandleEvent, which decodes the pad from the widget id.
 */
#include "instruments/DrumKit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "audio/AudioLock.h"
#include "instruments/SampleFileDialog.h"
#include "platform/BinaryFile.h"
#include "platform/FileKind.h"
#include "platform/MessageBox.h"
#include "ui/Widget.h"

namespace {

constexpr PatchType DRUMKIT_PATCH = {"*.drumkit", "Drumkit Patches"};
const char* const PAD_LABEL[CDrumKit::PAD_COUNT] = {"A", "A#", "B", "C", "C#", "D",
                                                     "D#", "E", "F", "F#", "G", "G#"};
// Gains are in sixty-fourths: the shifts by 6 in NoteOn and Render divide by this value, so
// changing it alone would alter the loudness.
constexpr int UNITY_VOLUME = 64;
constexpr int MAX_VOLUME = 128;
constexpr int MAX_PITCH = 12;
constexpr int FIXED_ONE = 256;  // 1.0 in 24.8 fixed point

// Widget ids of the page.
constexpr int ID_NOTE = 10;    // 10..21: audition
// HandleEvent finds both the command and the pad from these id ranges, so each must stay PAD_COUNT
// wide and clear of the others.
constexpr int ID_SET = 30;     // 30..41: load a WAV file
constexpr int ID_CLEAR = 50;   // 50..61
constexpr int ID_VOLUME = 100; // 100..111: volume - 64
constexpr int ID_PITCH = 124;  // 124..135
// The audition note of button id: id 10 plays 69, the A of pad 0.
constexpr int AUDITION_OFFSET = 59;
constexpr int AUDITION_VELOCITY = 64;

// Page layout.
constexpr uint16_t LABEL_FLAGS = 1;
constexpr uint16_t BUTTON_FLAGS = 48;
constexpr uint16_t SLIDER_FLAGS = 132;
constexpr uint16_t STYLE_EMPTY = 5;
constexpr uint16_t STYLE_LOADED = 6;
constexpr uint16_t STYLE_SET = 8;
constexpr uint16_t STYLE_CLEAR = 9;
constexpr uint16_t SLIDER_LENGTH = 70;
constexpr int ROW_TOP = 40;
constexpr int ROW_HEIGHT = 20;

// A slider value as a whole number; a value that is not a number keeps `keep`.
int WholeValue(float value, int keep) {
  if (!std::isfinite(value)) return keep;
  // Clamping comes before the cast because converting a float beyond int's range is undefined. The
  // cast drops the fraction toward zero: -3.7 becomes -3.
  return static_cast<int>(std::clamp(value, -1e6f, 1e6f));
}

bool InRange(int id, int first) { return id >= first && id < first + CDrumKit::PAD_COUNT; }


}  // namespace

CDrumKit::CDrumKit() {
  m_PatchType = &DRUMKIT_PATCH;
  for (int pad = 0; pad < PAD_COUNT; ++pad) {
    m_PadVolume[pad].store(UNITY_VOLUME, std::memory_order_relaxed);
    m_PadPitch[pad].store(0, std::memory_order_relaxed);
  }
}

// Pad 0 is A, so note 69 gives 72 % 12 = 0 and note 60 gives 63 % 12 = 3, the pad labelled C. The
// second modulo keeps negative notes in range: -4 gives -1, then 11.
int CDrumKit::PadOfNote(int note) { return ((note + 3) % PAD_COUNT + PAD_COUNT) % PAD_COUNT; }

// Starts or restarts the note's pad and returns pad + 1, or 0 when the pad has nothing playable.
// The note only selects the pad: notes an octave apart sound the same, and tuning comes from
// m_PadPitch. Volume and pitch are captured here, so later slider moves affect the next hit, not a
// sounding one.
int CDrumKit::NoteOn(int note, int velocity) {
  const int pad = PadOfNote(note);
  const CSample& sample = m_PadSample[pad];
  if (!sample.HasData() || sample.m_RootFreq <= 0 || m_SampleRate <= 0) return 0;
  PadVoice& voice = m_PadVoice[pad];
  // Volume 64 at velocity 64 gives 64, which Render treats as unchanged level; volume 128 at
  // velocity 127 gives 254, almost four times that.
  voice.m_Gain = (m_PadVolume[pad].load(std::memory_order_relaxed) * (velocity & 0xFF)) >> 6;
  voice.m_Data = sample.m_Data;
  voice.m_EndPosition = int64_t(sample.m_Length) * FIXED_ONE;
  voice.m_Position = 0;
  double pitch = m_PadPitch[pad].load(std::memory_order_relaxed);
  // The step is source samples per output sample in 24.8 fixed point. With the root equal to the
  // played frequency, a 22050 Hz sample at 44100 Hz output steps by 128, so each source sample is
  // used twice.
  double step = double(unsigned(sample.m_Rate) * unsigned(FIXED_ONE)) * NoteFrequency(69, pitch) /
                sample.m_RootFreq / m_SampleRate;
  // A step of 0 would hold the first sample for ever.
  voice.m_StepSize = std::max<int64_t>(1, static_cast<int64_t>(step));
  voice.m_Active = true;
  return pad + 1;
}

bool CDrumKit::Render(int32_t* buffer, unsigned count) {
  std::fill(buffer, buffer + count, 0);
  m_Sounding = 0;
  for (PadVoice& voice : m_PadVoice) {
    if (!voice.m_Active) continue;
    m_Sounding = 1;
    for (unsigned j = 0; j < count; ++j) {
      // The end is tested before the read, so a step that jumps past the last sample never reads
      // beyond the data. A voice that ends exactly with the block stays active until the next
      // call.
      if (voice.m_Position >= voice.m_EndPosition) {
        voice.m_Active = false;
        break;
      }
      int32_t v = (voice.m_Data[voice.m_Position >> 8] * voice.m_Gain) >> 6;
      // Clamping happens after each voice, so the order of pads matters once the sum saturates:
      // 30000 + 10000 - 10000 ends at 22767, not 30000.
      buffer[j] = std::clamp(buffer[j] + v, INT16_MIN, INT16_MAX);
      voice.m_Position += voice.m_StepSize;
    }
  }
  return true;
}

// Dropping m_Data as well leaves no voice pointing into a sample that is about to be replaced. It
// takes no lock itself; the callers here hold g_AudioLock.
void CDrumKit::StopAllPads() {
  for (PadVoice& voice : m_PadVoice) {
    voice.m_Active = false;
    voice.m_Data = nullptr;
  }
}

void CDrumKit::ExchangePadSample(int pad, CSample& fresh, bool keepSettings) {
  CSample& target = m_PadSample[pad];
  if (keepSettings) {
    // A new sound keeps the pad's tuning and loop settings.
    fresh.m_RootFreq = target.m_RootFreq;
    fresh.m_LoopMode = target.m_LoopMode;
    fresh.m_LoopStart = target.m_LoopStart;
    fresh.m_LoopEnd = target.m_LoopEnd;
  }
  CLockGuard lock(g_AudioLock);
  StopAllPads();
  // After the swap `fresh` holds the pad's former sound, which the caller frees when its variable
  // goes out of scope, after this lock is released.
  target.Swap(fresh);
}

bool CDrumKit::LoadPadSample(int pad, const char* path) {
  if (pad < 0 || pad >= PAD_COUNT) return false;
  // The file is read and converted before the lock is taken.
  CSample fresh;
  std::string why;
  bool ok = fresh.LoadWavFile(path, &why);
  if (!ok) std::fprintf(stderr, "Drumkit: Load Error: %s: %s\n", path, why.c_str());
  if (ok) {
    // Render takes one value per output step and mixes in the 16-bit range, hence the conversion
    // to 16-bit mono.
    fresh.To16Bit();
    fresh.ToMono();
  } else {
    fresh.Clear();
  }
  // This runs after a failed load too, with an empty sample, so the pad then loses its former
  // sound. Volume returns to 64 only on success; pitch is left alone.
  ExchangePadSample(pad, fresh, true);
  if (ok) m_PadVolume[pad].store(UNITY_VOLUME, std::memory_order_relaxed);
  // Never shown while the lock is held: the box waits for the user.
  if (!ok) ShowMessageBox(path, "Drumkit: Load Error");
  return ok;
}

void CDrumKit::ClearPad(int pad) {
  if (pad < 0 || pad >= PAD_COUNT) return;
  CSample empty;
  // A sample that does not own its data stays in the pad; only the voices are stopped.
  if (m_PadSample[pad].m_OwnsData) {
    ExchangePadSample(pad, empty, true);
  } else {
    CLockGuard lock(g_AudioLock);
    StopAllPads();
  }
}

// The pad index is not checked, so callers must pass 0 to 11. Values are clamped before narrowing:
// a stored volume of 200 becomes 128.
void CDrumKit::SetPad(int pad, int volume, int pitch) {
  m_PadVolume[pad].store(static_cast<uint8_t>(std::clamp(volume, 0, MAX_VOLUME)), std::memory_order_relaxed);
  m_PadPitch[pad].store(static_cast<int8_t>(std::clamp(pitch, -MAX_PITCH, MAX_PITCH)), std::memory_order_relaxed);
}

bool CDrumKit::Load(FILE* file) {
  // Read everything first; a record that fails ends the reading, and only
  // the pads read before it change.
  CSample fresh[PAD_COUNT];
  int read = 0;
  bool ok = true;
  for (; read < PAD_COUNT; ++read) {
    if (fresh[read].LoadRecord(file) == SampleRecordResult::Failed) {
      ok = false;
      break;
    }
  }
  uint8_t settings[2 * PAD_COUNT];
  // The settings are read only after all twelve records succeed. If they are cut short, the new
  // sounds are still exchanged but volumes and pitches stay as they were.
  ok = ok && ReadBytes(file, settings, sizeof settings);
  {
    CLockGuard lock(g_AudioLock);
    StopAllPads();
    // If the sixth record fails, `read` is 5: pads 0 to 4 change and the partly read sample is
    // discarded.
    for (int pad = 0; pad < read; ++pad) m_PadSample[pad].Swap(fresh[pad]);
    if (ok)
      for (int pad = 0; pad < PAD_COUNT; ++pad)
        SetPad(pad, settings[2 * pad], static_cast<int8_t>(settings[2 * pad + 1]));
  }
  return ok;  // the previous sounds are freed with `fresh`, outside the lock
}

bool CDrumKit::Save(FILE* file) {
  for (const CSample& sample : m_PadSample)
    if (!sample.Save(file)) return false;
  // Load expects this exact layout: twelve sample records, then a volume byte and a pitch byte per
  // pad. A pitch of -12 is stored as 244 and regains its sign through the int8_t cast there.
  for (int pad = 0; pad < PAD_COUNT; ++pad) {
    if (!WriteU8(file, m_PadVolume[pad].load(std::memory_order_relaxed)) ||
        !WriteU8(file, static_cast<uint8_t>(m_PadPitch[pad].load(std::memory_order_relaxed))))
      return false;
  }
  return true;
}

bool CDrumKit::LoadPatchFile(const char* path) {
  FILE* file = OpenRegularFile(path);
  if (!file) return false;
  // A false result does not mean an unchanged kit, since Load keeps the pads it managed to read.
  bool ok = Load(file);
  fclose(file);
  return ok;
}

bool CDrumKit::GetPage(ParamDesc** first, int* count) {
  m_Name = "Edit Drumkit";
  int n = 0;
  m_Page[n++] = MakeParamDesc(0, 0, PARAM_KIND_LABEL, LABEL_FLAGS, 0, 10, 10, 0, 0, 0, m_Name);
  for (int pad = 0; pad < PAD_COUNT; ++pad) {
    uint16_t style = m_PadSample[pad].HasData() ? STYLE_LOADED : STYLE_EMPTY;
    // These buttons must directly follow the title at index 0, because RefreshNoteButtons
    // addresses them as m_Page[1 + pad].
    m_Page[n++] = MakeParamDesc(ID_NOTE + pad, 255, PARAM_KIND_BUTTON, BUTTON_FLAGS, style, 20, ROW_TOP + ROW_HEIGHT * pad,
                        0, 1, 0, PAD_LABEL[pad]);
  }
  for (int pad = 0; pad < PAD_COUNT; ++pad)
    m_Page[n++] = MakeParamDesc(ID_SET + pad, 0, PARAM_KIND_BUTTON, BUTTON_FLAGS, STYLE_SET, 100,
                        ROW_TOP + ROW_HEIGHT * pad, 0, 1, 0, "Set");
  for (int pad = 0; pad < PAD_COUNT; ++pad)
    m_Page[n++] = MakeParamDesc(ID_CLEAR + pad, 0, PARAM_KIND_BUTTON, BUTTON_FLAGS, STYLE_CLEAR, 150,
                        ROW_TOP + ROW_HEIGHT * pad, 0, 1, 0, "Clear");
  m_Page[n++] = MakeParamDesc(0, 1, PARAM_KIND_LABEL, LABEL_FLAGS, 0, 10, 10, 0, 0, 0, "Volume / Pitch");
  for (int pad = 0; pad < PAD_COUNT; ++pad)
    m_Page[n++] = MakeParamDesc(ID_VOLUME + pad, 1, PARAM_KIND_SLIDER, SLIDER_FLAGS, SLIDER_LENGTH, 55,
                        ROW_TOP + ROW_HEIGHT * pad, -64, 64,
                        float(m_PadVolume[pad].load(std::memory_order_relaxed) - UNITY_VOLUME), "");
  for (int pad = 0; pad < PAD_COUNT; ++pad)
    m_Page[n++] = MakeParamDesc(ID_PITCH + pad, 1, PARAM_KIND_SLIDER, SLIDER_FLAGS, SLIDER_LENGTH, 150,
                        ROW_TOP + ROW_HEIGHT * pad, -12, 12, float(m_PadPitch[pad].load(std::memory_order_relaxed)),
                        "");
  *first = m_Page;
  *count = n;
  return true;
}

void CDrumKit::BindWidget(CWidgetList* list, CWidget* widget) {
  (void)list;
  if (widget && InRange(widget->m_Id, ID_NOTE)) m_NoteButton[widget->m_Id - ID_NOTE] = widget;
}

void CDrumKit::RefreshNoteButtons() {
  for (int pad = 0; pad < PAD_COUNT; ++pad) {
    uint16_t style = m_PadSample[pad].HasData() ? STYLE_LOADED : STYLE_EMPTY;
    // The descriptor is updated even when no live button can be, so m_Page agrees with the pad's
    // contents.
    m_Page[1 + pad].extra = style;
    // Page widgets are pooled: after another page was built the button may
    // stand for something else, and must then be left alone.
    CWidget* button = m_NoteButton[pad];
    if (button && button->m_Owner == this && button->m_Id == ID_NOTE + pad) button->SetStyle(style);
  }
}

bool CDrumKit::HandleEvent(CWidget* widget) {
  if (!widget) return true;
  const int id = widget->m_Id;
  // "Set" and "Clear" are no controller parameters: a replayed value for one
  // of them (a song file can hold any id) arrives on the mixing thread, where
  // no dialog may open and no sound may be freed.
  const bool padCommand = InRange(id, ID_SET) || InRange(id, ID_CLEAR);
  if (padCommand && widget->m_Flags == CONTROLLER_EVENT) return true;
  if (InRange(id, ID_NOTE)) {
    CLockGuard lock(g_AudioLock);  // the mixing thread plays notes too
    NoteOn(id + AUDITION_OFFSET, AUDITION_VELOCITY);
  } else if (InRange(id, ID_SET)) {
    // A further "Set" that arrives while the file chooser is open is ignored, so choosers cannot
    // nest.
    if (m_ChoosingFile) return true;
    m_ChoosingFile = true;
    char path[1024];
    if (ChooseSampleFile("Load Sample", ".wav", path, sizeof path)) LoadPadSample(id - ID_SET, path);
    m_ChoosingFile = false;
    RefreshNoteButtons();
  } else if (InRange(id, ID_CLEAR)) {
    ClearPad(id - ID_CLEAR);
    RefreshNoteButtons();
  } else if (InRange(id, ID_VOLUME)) {
    int pad = id - ID_VOLUME;
    int volume = m_PadVolume[pad].load(std::memory_order_relaxed);
    // The slider is centred on zero, so 64 is added back: -64 gives silence, 0 unity and 64 the
    // maximum. SetPad writes both settings, so the pitch is passed through unchanged.
    SetPad(pad, WholeValue(widget->m_Value + 64.0f, volume), m_PadPitch[pad].load(std::memory_order_relaxed));
  } else if (InRange(id, ID_PITCH)) {
    int pad = id - ID_PITCH;
    int pitch = m_PadPitch[pad].load(std::memory_order_relaxed);
    SetPad(pad, m_PadVolume[pad].load(std::memory_order_relaxed), WholeValue(widget->m_Value, pitch));
  }
  return true;
}

#include "instruments/Sampler.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "audio/AudioLock.h"
#include "instruments/InstrumentStatus.h"
#include "instruments/RealFft.h"
#include "instruments/SampleFileDialog.h"
#include "instruments/SourceExchange.h"
#include "platform/Clock.h"
#include "ui/Widget.h"

namespace {

const PatchType SAMPLER_PATCH_TYPE = {"*.sampler", "Sampler Patches"};

// Page ids of the sampler's own controls.
constexpr int ID_LOAD = 51;
constexpr int ID_LOOP = 52;
constexpr int ID_PLAY = 54;
constexpr int ID_START = 55;
constexpr int ID_END = 56;
constexpr int ID_PREV = 57;
constexpr int ID_NEXT = 58;
constexpr int ID_AUTO_TUNE = 61;
constexpr int ID_NORMALIZE = 62;

constexpr int PLAY_NOTE = 69;
constexpr int PLAY_VELOCITY = 48;
constexpr uint32_t PLAY_MS = 500;

// A loop point candidate matches the reference point when its slope has the
// same sign and both slope and value are this close.
constexpr int MATCH_SLOPE = 1999;
constexpr int MATCH_VALUE = 499;

constexpr float FULL_SCALE = 32767.0f;

}  // namespace

CSampler::CSampler() {
  m_PatchType = &SAMPLER_PATCH_TYPE;
  BuildPage();
}

CSampler::~CSampler() {
  // Voices may still point into the sample; they go with the synthesizer,
  // but no mix may read the data once it is freed.
  CSample empty;
  ExchangeSource(*this, m_Sample, empty);
}

// ---------------------------------------------------------------- sample

bool CSampler::LoadSample(const char* path, bool useLoopChunk, std::string* why) {
  if (!path) return false;
  CSample fresh;  // read and converted without the lock
  if (!fresh.LoadWavFile(path, why)) return false;
  fresh.To16Bit();
  fresh.ToMono();
  if (!fresh.HasData() || fresh.m_Is8Bit || fresh.m_IsStereo) return false;
  fresh.m_RootFreq = m_Sample.m_RootFreq;
  const bool loop = GetParam(ID_LOOP) != 0.0;
  fresh.SetLoop(loop ? LOOP_RANGE : LOOP_NONE, 0, fresh.m_Length);
  bool chunkLoop = false;
  unsigned start = 0, end = 0;
  int unity = 0;
  if (useLoopChunk && CSample::ReadLoopInfo(path, &start, &end, &unity)) {
    fresh.SetRootNote(unity);
    // Points beyond the sample keep the whole-sample loop.
    chunkLoop = fresh.SetLoop(LOOP_RANGE, start, end);
  }
  ExchangeSource(*this, m_Sample, fresh);
  SetOscSample(0, &m_Sample);
  if (chunkLoop) {
    SetParam(ID_LOOP, 1.0);
    RefreshWidget(ID_LOOP);
  }
  return true;
}

void CSampler::ApplyLoopButton() {
  const bool loop = GetParam(ID_LOOP) != 0.0;
  CLockGuard lock(g_AudioLock);  // NoteOn reads the loop on the mixing thread
  m_Sample.SetLoop(loop ? LOOP_RANGE : LOOP_NONE, 0, m_Sample.m_Length);
}

void CSampler::MoveLoopPoint(int which, unsigned position) {
  CLockGuard lock(g_AudioLock);
  // SetLoop refuses points beyond the sample and loops that would end at
  // or before their start; the points then stay as they were.
  if (which == 0) {
    m_Sample.SetLoop(LOOP_RANGE, position, m_Sample.m_LoopEnd);
  } else {
    m_Sample.SetLoop(LOOP_RANGE, m_Sample.m_LoopStart, position);
  }
}

void CSampler::SetLoopPointAt(float fraction) {
  if (GetParam(ID_LOOP) == 0.0 || !m_Sample.HasData()) return;
  const float position = static_cast<float>(m_Sample.m_Length) * fraction;  // single precision
  if (!(position >= 0.0f) || position > static_cast<float>(m_Sample.m_Length)) return;
  const unsigned point = static_cast<unsigned>(position);
  if (GetParam(ID_START) != 0.0) MoveLoopPoint(0, point);
  if (GetParam(ID_END) != 0.0) MoveLoopPoint(1, point);
}

bool CSampler::FindMatch(int which, int direction) {
  const CSample& s = m_Sample;
  if (!s.HasData()) return false;
  const int64_t moving = which == 0 ? s.m_LoopStart : s.m_LoopEnd;
  const int64_t ref = which == 0 ? s.m_LoopEnd : s.m_LoopStart;
  const int refSlope = s.SampleAt(ref - 1) - s.SampleAt(ref + 1);
  const int refValue = s.SampleAt(ref);
  const int64_t length = s.m_Length;
  for (int64_t i = moving + direction; direction > 0 ? i < length : i >= 1; i += direction) {
    const int slope = s.SampleAt(i - 1) - s.SampleAt(i + 1);
    if ((slope < 0) != (refSlope < 0)) continue;
    if (std::abs(refSlope - slope) > MATCH_SLOPE) continue;
    if (std::abs(s.SampleAt(i) - refValue) > MATCH_VALUE) continue;
    MoveLoopPoint(which, static_cast<unsigned>(i));
    return true;
  }
  return false;
}

bool CSampler::FindNextMatch(int which) { return FindMatch(which, 1); }
bool CSampler::FindPrevMatch(int which) { return FindMatch(which, -1); }

void CSampler::Normalize() {
  if (!m_Sample.HasData()) return;
  int peak = 0;
  for (unsigned i = 0; i < m_Sample.m_Length; ++i) peak = std::max(peak, std::abs(int{m_Sample.m_Data[i]}));
  if (peak == 0) return;  // a silent sample stays as it is
  CSample fresh;
  if (!fresh.CreateSilent(m_Sample.m_Length)) return;
  const float gain = FULL_SCALE / static_cast<float>(peak);
  for (unsigned i = 0; i < m_Sample.m_Length; ++i) {
    fresh.m_Data[i] = static_cast<int16_t>(static_cast<float>(m_Sample.m_Data[i]) * gain);
  }
  fresh.m_Rate = m_Sample.m_Rate;
  fresh.m_RootFreq = m_Sample.m_RootFreq;
  fresh.m_LoopMode = m_Sample.m_LoopMode;
  fresh.m_LoopStart = m_Sample.m_LoopStart;
  fresh.m_LoopEnd = m_Sample.m_LoopEnd;
  // Same length: playing voices carry on in the louder data.
  ExchangeSource(*this, m_Sample, fresh);
}

// ---------------------------------------------------------------- body

bool CSampler::Load(FILE* file) {
  // Everything is read and checked before anything changes.
  SynthPatch patch;
  if (!ReadPatch(file, &patch)) return false;
  CSample fresh;
  if (fresh.LoadRecord(file) == SampleRecordResult::Failed) return false;
  ApplyPatch(patch);
  ExchangeSource(*this, m_Sample, fresh);
  SetOscSample(0, m_Sample.HasData() ? &m_Sample : nullptr);
  SetOscSample(1, nullptr);
  SetParam(ID_LOOP, m_Sample.m_LoopMode != LOOP_NONE ? 1.0 : 0.0);
  return true;
}

bool CSampler::Save(FILE* file) { return CPolySynth::Save(file) && m_Sample.Save(file); }

// ---------------------------------------------------------------- events

void CSampler::RememberWidget(CWidget* widget) {
  static const int IDS[REMEMBERED] = {ID_LOOP, 6, 7, 8};
  for (int i = 0; i < REMEMBERED; ++i) {
    if (widget->m_Id == IDS[i]) m_Remembered[i] = widget;
  }
}

void CSampler::RefreshWidget(int id) {
  for (CWidget* widget : m_Remembered) {
    if (widget && widget->m_Id == id && widget->m_Owner == this) widget->m_Value = static_cast<float>(GetParam(id));
  }
}

void CSampler::BindWidget(CWidgetList* list, CWidget* widget) {
  m_Page = list;
  if (widget) RememberWidget(widget);
}

void CSampler::Play() {
  int note;
  {
    // OSC2 stays silent for the preview; a note from the sequencer cannot
    // start in between.
    CLockGuard lock(g_AudioLock);
    CSample* osc2 = m_Source[1];
    m_Source[1] = nullptr;
    note = NoteOn(PLAY_NOTE, PLAY_VELOCITY);
    m_Source[1] = osc2;
  }
  SleepMs(PLAY_MS);
  NoteOff(note, nullptr);
}

void CSampler::ChooseAndLoad() {
  if (m_ChoosingFile) return;
  m_ChoosingFile = true;
  char path[1024];
  std::string why;
  if (ChooseSampleFile("Load Sample", ".wav", path, sizeof path) && !LoadSample(path, true, &why)) {
    std::fprintf(stderr, "Load Error: %s: %s\n", path, why.c_str());
    ShowInstrumentStatus("Load Error");
  }
  SetParam(ID_LOAD, 0.0);
  m_ChoosingFile = false;
}

bool CSampler::HandleEvent(CWidget* widget) {
  if (!widget) return false;
  const int id = widget->m_Id;
  const bool ownControl = id >= ID_LOAD && id <= ID_NORMALIZE;
  // The sampler's own buttons are no controller parameters: a replayed value
  // for one of them (a song file can hold any id) must not open a dialog or
  // rework the sample on the mixing thread.
  if (ownControl && widget->m_Flags == CONTROLLER_EVENT) return true;
  const bool loopOn = GetParam(ID_LOOP) != 0.0 && m_Sample.HasData();
  switch (id) {
    case ID_LOAD:
      ChooseAndLoad();
      break;
    case ID_LOOP:
      SetParam(ID_LOOP, widget->m_Value);
      ApplyLoopButton();
      break;
    case ID_PLAY:
      Play();
      break;
    case ID_START:
    case ID_END:
      SetParam(ID_START, id == ID_START ? 1.0 : 0.0);
      SetParam(ID_END, id == ID_END ? 1.0 : 0.0);
      break;
    case ID_PREV:
    case ID_NEXT:
      if (!loopOn) break;
      if (GetParam(ID_START) != 0.0) FindMatch(0, id == ID_NEXT ? 1 : -1);
      if (GetParam(ID_END) != 0.0) FindMatch(1, id == ID_NEXT ? 1 : -1);
      break;
    case ID_AUTO_TUNE:
      AutoTune();
      break;
    case ID_NORMALIZE:
      Normalize();
      break;
    default:
      if (!ownControl) CPolySynth::HandleEvent(widget);
      break;
  }
  return true;
}

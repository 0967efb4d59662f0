#include "audio/ChannelStrip.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/BinaryFile.h"
#include "ui/Widget.h"

namespace {
constexpr int kPanMax = 255;
constexpr int kSlotKnobX = 192;
const char* const kEmptySlotNames[CChannelStrip::kSlots] = {"Effect 1", "Effect 2", "Effect 3"};

constexpr uint16_t kKnobFlags = 192;       // integer, controller lane
constexpr uint16_t kToggleFlags = 4;
constexpr uint16_t kEnableFlags = 52;
constexpr uint16_t kFrameFlags = 1;

int16_t Saturate(int64_t value) {
  if (value > 32767) return 32767;
  if (value < -32768) return -32768;
  return static_cast<int16_t>(value);
}

ParamDesc Desc(uint8_t id, uint8_t kind, uint16_t flags, uint16_t extra, int x, int y, float min,
               float max, float value, const char* label) {
  return ParamDesc{id, 0, kind, flags, extra, x, y, min, max, value, label};
}

// Keeps a level read from a file within the knob's range.
int ClampLevel(int32_t level) {
  if (level < 0) return 0;
  return level > CChannelStrip::kUnity ? CChannelStrip::kUnity : level;
}
}  // namespace

CChannelStrip::CChannelStrip() {
  m_Name = "Mixer Channel";
  m_GroupLabel = "Group";
  const float level = kDefaultEffectLevel;
  m_Page[kTitle] = Desc(0, PARAM_KIND_LABEL, kFrameFlags, 0, 10, 10, 0, 0, 0, "Mixer Channel");
  m_Page[kVolumeDesc] = Desc(1, PARAM_KIND_SLIDER, kKnobFlags, 140, 32, 96, 0, 64, kDefaultVolume, "Volume");
  m_Page[kPanDesc] = Desc(2, PARAM_KIND_KNOB, kKnobFlags, 0, 32, 48, -128, 128, 0, "Pan");
  for (int slot = 0; slot < kSlots; ++slot) {
    m_Page[kLevelDesc + slot] = Desc(static_cast<uint8_t>(3 + slot), PARAM_KIND_KNOB, kKnobFlags, 0,
                                     kSlotKnobX, 90 + 72 * slot, 0, 64, level, kEmptySlotNames[slot]);
    m_Page[kEnableDesc + slot] = Desc(static_cast<uint8_t>(8 + slot), PARAM_KIND_BUTTON, kEnableFlags,
                                      4, 80, 79 + 72 * slot, 0, 1, 0, "Enable");
    m_EffectLevel[slot].store(kDefaultEffectLevel, std::memory_order_relaxed);
    m_EffectEnabled[slot].store(false, std::memory_order_relaxed);
  }
  m_Page[kMuteDesc] = Desc(6, PARAM_KIND_BUTTON, kToggleFlags, 1, 88, 34, 0, 1, 0, "Mute");
  m_Page[kDryDesc] = Desc(7, PARAM_KIND_BUTTON, kToggleFlags, 0, 146, 34, 0, 1, 0, "Dry");
  RecomputeGain();
}

CChannelStrip::~CChannelStrip() { std::free(m_Work); }

bool CChannelStrip::Prepare(int sampleRate, unsigned framesPerBlock) {
  m_SampleRate = sampleRate;
  std::free(m_Work);
  m_Work = nullptr;
  m_WorkFrames = 0;
  // malloc's alignment covers the 4 bytes the samples need.
  if (framesPerBlock == 0) return false;
  m_Work = static_cast<int32_t*>(std::malloc(framesPerBlock * sizeof(int32_t)));
  if (!m_Work) return false;
  std::memset(m_Work, 0, framesPerBlock * sizeof(int32_t));
  m_WorkFrames = framesPerBlock;
  return true;
}

void CChannelStrip::SetMasterVolumeSource(const std::atomic<int>* master) {
  m_MasterVolume = master;
  RecomputeGain();
}

void CChannelStrip::RecomputeGain() {
  // Without an engine the strip plays at unity master volume.
  unsigned master = m_MasterVolume ? static_cast<unsigned>(m_MasterVolume->load(std::memory_order_relaxed))
                                   : static_cast<unsigned>(kUnity);
  unsigned volume = static_cast<unsigned>(GetVolume());
  m_Gain.store(static_cast<int>((volume * master) >> 6), std::memory_order_relaxed);
}

void CChannelStrip::SetVolume(int volume) {
  if (static_cast<unsigned>(volume) > static_cast<unsigned>(kUnity)) volume = kUnity;
  m_Volume.store(volume, std::memory_order_relaxed);
  RecomputeGain();
  StoreDesc(kVolumeDesc, static_cast<float>(volume));
}

void CChannelStrip::SetPan(int pan) {
  int64_t sum = static_cast<int64_t>(pan) + kCentrePan;
  // An unsigned comparison: a negative sum also becomes hard right.
  int stored = (sum < 0 || sum > kPanMax) ? kPanMax : static_cast<int>(sum);
  m_Pan.store(stored, std::memory_order_relaxed);
  StoreDesc(kPanDesc, static_cast<float>(stored - kCentrePan));
}

void CChannelStrip::SetMute(bool mute) {
  m_Mute.store(mute, std::memory_order_relaxed);
  StoreDesc(kMuteDesc, mute ? 1.0f : 0.0f);
}

void CChannelStrip::SetDry(bool dry) {
  m_Dry.store(dry, std::memory_order_relaxed);
  StoreDesc(kDryDesc, dry ? 1.0f : 0.0f);
}

void CChannelStrip::SetEffectLevel(int slot, int level) {
  if (!IsSlot(slot)) return;
  m_EffectLevel[slot].store(level, std::memory_order_relaxed);
  StoreDesc(kLevelDesc + slot, static_cast<float>(level));
}

void CChannelStrip::SetEffectEnabled(int slot, bool enabled) {
  if (!IsSlot(slot) || !m_Effects[slot]) return;
  m_EffectEnabled[slot].store(enabled, std::memory_order_relaxed);
  StoreDesc(kEnableDesc + slot, enabled ? 1.0f : 0.0f);
}

int CChannelStrip::GetEffectLevel(int slot) const {
  return IsSlot(slot) ? m_EffectLevel[slot].load(std::memory_order_relaxed) : 0;
}

bool CChannelStrip::IsEffectEnabled(int slot) const {
  return IsSlot(slot) && m_EffectEnabled[slot].load(std::memory_order_relaxed);
}

void CChannelStrip::SetInstrument(CInstrument* instrument) {
  // Kept whatever the result: a synthesizer that could not build its tables
  // stays on the channel and renders nothing.
  if (instrument) instrument->SetSampleRate(m_SampleRate);
  m_Instrument = instrument;
}

void CChannelStrip::InsertEffect(CEffect* effect, int slot) {
  if (!IsSlot(slot) || !effect) return;
  if (!effect->SetSampleRate(m_SampleRate)) return;  // cannot run: the slot stays as it was
  m_Effects[slot] = effect;
  SetEffectEnabled(slot, true);
}

void CChannelStrip::RemoveEffect(int slot) {
  if (!IsSlot(slot)) return;
  if (m_Effects[slot]) SetEffectEnabled(slot, false);
  m_Effects[slot] = nullptr;
}

bool CChannelStrip::HasEffects() const {
  for (CEffect* effect : m_Effects)
    if (effect) return true;
  return false;
}

void CChannelStrip::Render(int16_t* out, unsigned frames, bool stereo, bool muted) {
  if (!m_Instrument || muted || !m_Work) return;
  if (frames > m_WorkFrames) frames = m_WorkFrames;
  if (!m_Instrument->Render(m_Work, frames)) {
    if (!HasEffects()) {
      // Nothing was added: the meters fall back once the sound has stopped.
      m_Peak.store(0, std::memory_order_relaxed);
      return;
    }
    std::memset(m_Work, 0, frames * sizeof(int32_t));  // effect tails continue on silence
  }
  if (!GetDry() && !GetBypass()) RunEffects(frames);
  if (stereo)
    MixStereo(out, frames);
  else
    MixMono(out, frames);
}

void CChannelStrip::RunEffects(unsigned frames) {
  for (int slot = 0; slot < kSlots; ++slot) {
    int level = GetEffectLevel(slot);
    if (m_Effects[slot] && IsEffectEnabled(slot) && level != 0)
      m_Effects[slot]->ProcessBlock(m_Work, frames, level);
  }
}

// Mono measures the peak before the gain.
void CChannelStrip::MixMono(int16_t* out, unsigned frames) {
  const int64_t gain = GetGain();
  int32_t peak = 0;
  for (unsigned i = 0; i < frames; ++i) {
    int32_t s = m_Work[i];
    if (s == 0) continue;
    if (s > peak) peak = s;
    out[i] = Saturate(out[i] + ((s * gain) >> 6));
  }
  m_Peak.store(peak, std::memory_order_relaxed);
}

// Stereo measures the peak after the gain; pan 255 - p to the left and p to
// the right in 1/256 steps, the centre as an even half to each side.
// A silent sample needs no test of its own: it adds nothing to either side
// and cannot raise the peak, so the loops run without a branch per sample.
void CChannelStrip::MixStereo(int16_t* out, unsigned frames) {
  const int64_t gain = GetGain();
  const int64_t pan = GetPan();
  int64_t peak = 0;
  if (pan == kCentrePan) {
    for (unsigned i = 0; i < frames; ++i) {
      const int64_t v = (m_Work[i] * gain) >> 6;
      peak = v > peak ? v : peak;
      int16_t* frame = out + 2 * i;
      frame[0] = Saturate(frame[0] + (v >> 1));
      frame[1] = Saturate(frame[1] + (v >> 1));
    }
  } else {
    const int64_t left = kPanMax - pan;
    for (unsigned i = 0; i < frames; ++i) {
      const int64_t v = (m_Work[i] * gain) >> 6;
      peak = v > peak ? v : peak;
      int16_t* frame = out + 2 * i;
      frame[0] = Saturate(frame[0] + ((left * v) >> 8));
      frame[1] = Saturate(frame[1] + ((pan * v) >> 8));
    }
  }
  m_Peak.store(static_cast<int>(peak), std::memory_order_relaxed);
}

bool CChannelStrip::HandleEvent(CWidget* widget) {
  if (!widget) return false;
  const int id = widget->m_Id;
  const int value = ParamValueToInt(widget->m_Value);
  switch (id) {
    case 1:
      SetVolume(value);
      return true;
    case 2:
      // A controller lane runs 0..64; the knob runs -128..128.
      SetPan(widget->m_Flags == CONTROLLER_EVENT ? static_cast<int>(static_cast<int64_t>(value) * 4 - 128)
                                                 : value);
      return true;
    case 3:
    case 4:
    case 5:
      SetEffectLevel(id - 3, value);
      return true;
    case 6:
      SetMute(value != 0);
      return true;
    case 7:
      SetDry(value != 0);
      return true;
    case 8:
    case 9:
    case 10:
      if (!m_Effects[id - 8]) return false;
      SetEffectEnabled(id - 8, value != 0);
      return true;
    default:
      return true;
  }
}

bool CChannelStrip::GetPage(ParamDesc** first, int* count) {
  snprintf(m_Title, sizeof m_Title, "Channel: %02d", m_ChannelNumber);
  m_Page[kTitle].label = m_Title;
  for (int slot = 0; slot < kSlots; ++slot)
    m_Page[kLevelDesc + slot].label = m_Effects[slot] ? m_Effects[slot]->m_Name : kEmptySlotNames[slot];
  StoreDesc(kMuteDesc, GetMute() ? 1.0f : 0.0f);
  StoreDesc(kPanDesc, static_cast<float>(GetPan() - kCentrePan));
  if (first) *first = m_Page;
  if (count) *count = kPageSize;
  return true;
}

bool CChannelStrip::SaveStrip(FILE* file) const {
  if (!file || !WriteU8(file, kChunkTag)) return false;
  long lengthAt = ftell(file);
  if (lengthAt < 0 || !WriteU32(file, 0)) return false;
  bool ok = WriteI32(file, GetVolume()) && WriteI32(file, GetPan()) && WriteU8(file, GetMute() ? 1 : 0) &&
            WriteU8(file, GetDry() ? 1 : 0);
  for (int slot = 0; ok && slot < kSlots; ++slot) ok = WriteI32(file, GetEffectLevel(slot));
  for (int slot = 0; ok && slot < kSlots; ++slot) ok = WriteU8(file, IsEffectEnabled(slot) ? 1 : 0);
  if (!ok) return false;
  long end = ftell(file);
  if (end < 0 || fseek(file, lengthAt, SEEK_SET) != 0) return false;
  ok = WriteU32(file, static_cast<uint32_t>(end - lengthAt));
  return fseek(file, end, SEEK_SET) == 0 && ok;
}

bool CChannelStrip::LoadStrip(FILE* file) {
  uint8_t tag = 0, mute = 0, dry = 0;
  uint32_t length = 0;
  int32_t volume = 0, pan = 0;
  if (!ReadU8(file, &tag) || tag != kChunkTag) return false;
  if (!ReadU32(file, &length) || !ReadI32(file, &volume) || !ReadI32(file, &pan) || !ReadU8(file, &mute) ||
      !ReadU8(file, &dry))
    return false;
  SetVolume(volume);
  SetPan(static_cast<int>(static_cast<int64_t>(pan) - kCentrePan));
  SetMute(mute != 0);
  SetDry(dry != 0);
  int32_t levels[kSlots];
  uint8_t enabled[kSlots];
  for (int32_t& level : levels)
    if (!ReadI32(file, &level)) return false;
  // The levels are read whole, so they stay applied even if the file ends
  // in the enabled bytes.
  for (int slot = 0; slot < kSlots; ++slot) SetEffectLevel(slot, ClampLevel(levels[slot]));
  if (!ReadBytes(file, enabled, sizeof enabled)) return false;
  for (int slot = 0; slot < kSlots; ++slot) {
    m_EffectEnabled[slot].store(enabled[slot] != 0, std::memory_order_relaxed);
    StoreDesc(kEnableDesc + slot, enabled[slot] != 0 ? 1.0f : 0.0f);
  }
  return true;
}

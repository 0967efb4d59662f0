/*
 * Renders one channel's instrument into a 32-bit mono work buffer, runs the insert effects over it
 * in place, then scales, pans and adds it to the 16-bit output with saturation. RenderWork does
 * the rendering in one call; BeginWork and FinishWork split it in two around a filter batch, and
 * MixWork adds the result afterwards. Prepare has to succeed first, since without a work buffer
 * nothing renders. Each setting lives in an atomic that the mix reads, and its setter copies the
 * value into the page descriptor that the user interface shows.
 */
#include "audio/ChannelStrip.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/BinaryFile.h"
#include "ui/Widget.h"

namespace {
// Stored pan runs 0..255, and the left and right shares add up to this value.
constexpr int kPanMax = 255;
constexpr int kSlotKnobX = 192;
const char* const kEmptySlotNames[CChannelStrip::kSlots] = {"Effect 1", "Effect 2", "Effect 3"};

constexpr uint16_t kKnobFlags = 192;       // integer, controller lane
constexpr uint16_t kToggleFlags = 4;
constexpr uint16_t kEnableFlags = 52;
constexpr uint16_t kFrameFlags = 1;

// Takes 64 bits so that the sum of an output sample and a wide product arrives whole and is
// clamped, not wrapped.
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
  // SetEffectLevel stores whatever it is given, so loaded levels are bounded here. A negative one
  // becomes 0, at which RunEffects skips the slot.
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
    // HandleEvent finds the slot again from these ids: level knobs are 3..5 and enable buttons
    // 8..10, so slot 2 has ids 5 and 10.
    m_Page[kLevelDesc + slot] = Desc(static_cast<uint8_t>(3 + slot), PARAM_KIND_KNOB, kKnobFlags, 0,
                                     kSlotKnobX, 90 + 72 * slot, 0, 64, level, kEmptySlotNames[slot]);
    m_Page[kEnableDesc + slot] = Desc(static_cast<uint8_t>(8 + slot), PARAM_KIND_BUTTON, kEnableFlags,
                                      4, 80, 79 + 72 * slot, 0, 1, 0, "Enable");
    m_EffectLevel[slot].store(kDefaultEffectLevel, std::memory_order_relaxed);
    m_EffectEnabled[slot].store(false, std::memory_order_relaxed);
  }
  m_Page[kMuteDesc] = Desc(6, PARAM_KIND_BUTTON, kToggleFlags, 1, 88, 34, 0, 1, 0, "Mute");
  m_Page[kDryDesc] = Desc(7, PARAM_KIND_BUTTON, kToggleFlags, 0, 146, 34, 0, 1, 0, "Dry");
  // Gives the gain a valid value before any master volume source is set.
  RecomputeGain();
}

CChannelStrip::~CChannelStrip() { std::free(m_Work); }

// Frees the old buffer before making the new one, so no render may be running on this strip. After
// a failure the buffer is null and its size 0, and the render methods report that there is nothing
// to add.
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
  // The render and mix methods cut longer requests down to this length, which keeps them inside
  // the buffer.
  m_WorkFrames = framesPerBlock;
  return true;
}

// Keeps only the pointer, so the source must outlive its use here. A later change of the master
// value enters the gain at the next RecomputeGain.
void CChannelStrip::SetMasterVolumeSource(const std::atomic<int>* master) {
  m_MasterVolume = master;
  RecomputeGain();
}

void CChannelStrip::RecomputeGain() {
  // Without an engine the strip plays at unity master volume.
  unsigned master = m_MasterVolume ? static_cast<unsigned>(m_MasterVolume->load(std::memory_order_relaxed))
                                   : static_cast<unsigned>(kUnity);
  unsigned volume = static_cast<unsigned>(GetVolume());
  // Both factors run 0..64 and so does the product after the shift: volume 50 with master 32 gives
  // 1600 >> 6 = 25.
  m_Gain.store(static_cast<int>((volume * master) >> 6), std::memory_order_relaxed);
}

void CChannelStrip::SetVolume(int volume) {
  // Seen as unsigned, a negative volume is huge, so it becomes full volume and not silence.
  if (static_cast<unsigned>(volume) > static_cast<unsigned>(kUnity)) volume = kUnity;
  m_Volume.store(volume, std::memory_order_relaxed);
  RecomputeGain();
  StoreDesc(kVolumeDesc, static_cast<float>(volume));
}

void CChannelStrip::SetPan(int pan) {
  // Added in 64 bits so that an extreme argument cannot overflow before the range check.
  int64_t sum = static_cast<int64_t>(pan) + kCentrePan;
  // An unsigned comparison: a negative sum also becomes hard right.
  int stored = (sum < 0 || sum > kPanMax) ? kPanMax : static_cast<int>(sum);
  m_Pan.store(stored, std::memory_order_relaxed);
  // The page gets the position after clamping, which can differ from the argument.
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

void CChannelStrip::ResetSettings() {
  SetVolume(kDefaultVolume);
  SetPan(0);
  SetMute(false);
  SetDry(false);
  for (int slot = 0; slot < kSlots; ++slot) {
    SetEffectLevel(slot, kDefaultEffectLevel);
    // Written directly because SetEffectEnabled ignores an empty slot, and LoadStrip can have left
    // the flag of an empty slot set.
    m_EffectEnabled[slot].store(false, std::memory_order_relaxed);
    StoreDesc(kEnableDesc + slot, 0.0f);
  }
}

void CChannelStrip::SetEffectLevel(int slot, int level) {
  if (!IsSlot(slot)) return;
  m_EffectLevel[slot].store(level, std::memory_order_relaxed);
  StoreDesc(kLevelDesc + slot, static_cast<float>(level));
}

void CChannelStrip::SetEffectEnabled(int slot, bool enabled) {
  // An empty slot cannot be switched on or off here, so InsertEffect and RemoveEffect call this
  // while the effect is in place.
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

// The strip only borrows the instrument: replacing it or destroying the strip does not delete it.
// Null leaves the channel empty, and it then adds nothing to the mix.
void CChannelStrip::SetInstrument(CInstrument* instrument) {
  // Kept whatever the result: a synthesizer that could not build its tables
  // stays on the channel and renders nothing.
  if (instrument) instrument->SetSampleRate(m_SampleRate);
  m_Instrument = instrument;
}

void CChannelStrip::InsertEffect(CEffect* effect, int slot) {
  if (!IsSlot(slot) || !effect) return;
  if (!effect->SetSampleRate(m_SampleRate)) return;  // cannot run: the slot stays as it was
  // The pointer goes in first, otherwise SetEffectEnabled would see an empty slot and do nothing.
  // The slot's level stays as it was.
  m_Effects[slot] = effect;
  SetEffectEnabled(slot, true);
}

void CChannelStrip::RemoveEffect(int slot) {
  if (!IsSlot(slot)) return;
  // Switched off while the pointer is still set, for the same reason. The effect itself is not
  // deleted.
  if (m_Effects[slot]) SetEffectEnabled(slot, false);
  m_Effects[slot] = nullptr;
}

// Counts effects that are switched off too, so a silent instrument with any effect inserted still
// passes through the whole render and mix.
bool CChannelStrip::HasEffects() const {
  for (CEffect* effect : m_Effects)
    if (effect) return true;
  return false;
}

void CChannelStrip::Render(int16_t* out, unsigned frames, bool stereo, bool muted) {
  // Without `out` rendered for its state only (another channel's stem).
  if (RenderWork(frames, muted) && out) MixWork(out, frames, stereo);
}

// True means that the work buffer holds a block to be added. The output is not touched here, so
// several strips can render before any of them is mixed.
bool CChannelStrip::RenderWork(unsigned frames, bool muted) {
  if (!m_Instrument || muted || !m_Work) return false;
  if (frames > m_WorkFrames) frames = m_WorkFrames;
  if (!m_Instrument->Render(m_Work, frames)) {
    if (!HasEffects()) {
      // Nothing was added: the meters fall back once the sound has stopped.
      m_Peak.store(0, std::memory_order_relaxed);
      return false;
    }
    std::memset(m_Work, 0, frames * sizeof(int32_t));  // effect tails continue on silence
  }
  // On a dry or bypassed strip no effect is called, and the block stays as the instrument left it.
  if (!GetDry() && !GetBypass()) RunEffects(frames);
  return true;
}

// First half of RenderWork: the instrument begins its block with a slot of the caller's batch.
// FinishWork may follow only when this returned true, because it uses the instrument and the work
// buffer without testing them.
bool CChannelStrip::BeginWork(unsigned frames, bool muted, CFilterBatch& batch, int slot) {
  if (!m_Instrument || muted || !m_Work) return false;
  if (frames > m_WorkFrames) frames = m_WorkFrames;
  // Remembered for FinishWork, which must not ask the instrument to finish a block it reported as
  // silent.
  m_Silent = !m_Instrument->BeginRender(m_Work, frames, batch, slot);
  if (m_Silent && !HasEffects()) {
    // Nothing will be added: the meters fall back once the sound has stopped.
    m_Peak.store(0, std::memory_order_relaxed);
    return false;
  }
  return true;
}

// Second half of RenderWork, to be called with the same frame count as BeginWork. From here on the
// block takes the same path through the effects.
void CChannelStrip::FinishWork(unsigned frames) {
  if (frames > m_WorkFrames) frames = m_WorkFrames;
  if (m_Silent)
    std::memset(m_Work, 0, frames * sizeof(int32_t));  // effect tails continue on silence
  else
    m_Instrument->FinishRender(m_Work, frames);
  if (!GetDry() && !GetBypass()) RunEffects(frames);
}

void CChannelStrip::MixWork(int16_t* out, unsigned frames, bool stereo) {
  // Gain and pan are read once, so a change made during the mix is heard from the next block.
  MixCopy(out, m_Work, frames, stereo, GetGain(), GetPan());
}

// Buffer, gain and pan come from the caller, so a block kept elsewhere can be mixed with the
// values that belong to it. The peak is still stored in this strip.
void CChannelStrip::MixCopy(int16_t* out, const int32_t* work, unsigned frames, bool stereo, int gain, int pan) {
  if (frames > m_WorkFrames) frames = m_WorkFrames;
  if (stereo)
    MixStereo(out, work, frames, gain, pan);
  else
    MixMono(out, work, frames, gain);
}

// An effect counts even while it is switched off, since it can be switched on without being
// inserted again.
bool CChannelStrip::SharesState() const {
  if (m_Instrument && m_Instrument->SharesState()) return true;
  for (CEffect* effect : m_Effects)
    if (effect && effect->SharesState()) return true;
  return false;
}

// The slots run in series on the same buffer, so slot 1 works on what slot 0 produced. Reading the
// level once makes the test and the call use the same value.
void CChannelStrip::RunEffects(unsigned frames) {
  for (int slot = 0; slot < kSlots; ++slot) {
    int level = GetEffectLevel(slot);
    if (m_Effects[slot] && IsEffectEnabled(slot) && level != 0)
      m_Effects[slot]->ProcessBlock(m_Work, frames, level);
  }
}

// Mono measures the peak before the gain.
void CChannelStrip::MixMono(int16_t* out, const int32_t* work, unsigned frames, int64_t gain) {
  // Starting at 0, the peak follows positive samples only. A sample of 1000 at gain 32 adds 500
  // but shows 1000.
  int32_t peak = 0;
  for (unsigned i = 0; i < frames; ++i) {
    int32_t s = work[i];
    if (s == 0) continue;
    if (s > peak) peak = s;
    out[i] = Saturate(out[i] + ((s * gain) >> 6));
  }
  m_Peak.store(peak, std::memory_order_relaxed);
}

namespace {

// Below this magnitude a work sample times any gain (at most 64) and any pan
// share (at most 255) stays inside 32 bits, so the block can be mixed exactly
// in 32-bit lanes, eight frames at a time, with the saturation of the 16-bit
// pack instruction.
constexpr int32_t kNarrowLimit = 1 << 23;

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Tells MixStereo that the narrow path was compiled; other builds have just the 64-bit loops.
#define QUAVRION_NARROW_MIX 1

// The processor is asked once and the answer kept. The AVX2 functions below are compiled whatever
// the build's target, so they may be called only when this is true.
bool HasNarrowMix() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

__attribute__((target("avx2"))) bool FitsNarrow(const int32_t* work, unsigned frames) {
  // Starting both extremes at zero is harmless: zero lies within the limits and cannot change the
  // verdict.
  __m256i low = _mm256_setzero_si256(), high = _mm256_setzero_si256();
  unsigned i = 0;
  for (; i + 8 <= frames; i += 8) {
    const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(work + i));
    low = _mm256_min_epi32(low, w);
    high = _mm256_max_epi32(high, w);
  }
  alignas(32) int32_t lows[8], highs[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(lows), low);
  _mm256_store_si256(reinterpret_cast<__m256i*>(highs), high);
  int32_t lo = 0, hi = 0;
  for (int k = 0; k < 8; ++k) {
    lo = std::min(lo, lows[k]);
    hi = std::max(hi, highs[k]);
  }
  // Frames left over from the groups of eight: of 20 frames, the last 4 are checked here.
  for (; i < frames; ++i) {
    lo = std::min(lo, work[i]);
    hi = std::max(hi, work[i]);
  }
  // Largest case: 8388607 * 64 = 536870848 for the gain, then 8388607 * 255 = 2139094785 for the
  // pan, both below 2147483647.
  return lo > -kNarrowLimit && hi < kNarrowLimit;
}

// The stereo loops below in 32-bit lanes; `left` and `right` are the pan
// shares in 1/256 steps, 0 for the centre's even halves.
__attribute__((target("avx2"))) int32_t MixStereoNarrow(int16_t* out, const int32_t* work, unsigned frames,
                                                        int32_t gain, int32_t left, int32_t right, bool centre) {
  const __m256i g = _mm256_set1_epi32(gain);
  const __m256i l = _mm256_set1_epi32(left);
  const __m256i r = _mm256_set1_epi32(right);
  __m256i peak = _mm256_setzero_si256();
  unsigned i = 0;
  for (; i + 8 <= frames; i += 8) {
    const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(work + i));
    // The multiplication keeps the low 32 bits, which are the whole product only because
    // FitsNarrow has passed the block.
    const __m256i v = _mm256_srai_epi32(_mm256_mullo_epi32(w, g), 6);
    peak = _mm256_max_epi32(peak, v);
    __m256i a, b;
    if (centre) {
      a = b = _mm256_srai_epi32(v, 1);
    } else {
      a = _mm256_srai_epi32(_mm256_mullo_epi32(v, l), 8);
      b = _mm256_srai_epi32(_mm256_mullo_epi32(v, r), 8);
    }
    // Frames in order: left and right of frame k side by side.
    const __m256i lo = _mm256_unpacklo_epi32(a, b), hi = _mm256_unpackhi_epi32(a, b);
    // Unpacking works within each 128-bit half, so `lo` holds frames 0, 1, 4, 5 and `hi` frames 2,
    // 3, 6, 7. Joining the low halves gives frames 0..3, joining the high halves frames 4..7.
    const __m256i first = _mm256_permute2x128_si256(lo, hi, 0x20);
    const __m256i second = _mm256_permute2x128_si256(lo, hi, 0x31);
    int16_t* frame = out + 2 * i;
    // The output so far is widened to 32 bits, so the sum is exact and saturates once, in the pack
    // below.
    const __m256i o1 = _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(frame)));
    const __m256i o2 = _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(frame + 8)));
    const __m256i packed = _mm256_packs_epi32(_mm256_add_epi32(o1, first), _mm256_add_epi32(o2, second));
    // The pack also works per half and leaves the 64-bit quarters in the order 0, 2, 1, 3; 0xD8
    // swaps the middle two back.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(frame), _mm256_permute4x64_epi64(packed, 0xD8));
  }
  alignas(32) int32_t peaks[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(peaks), peak);
  int32_t top = 0;
  for (int k = 0; k < 8; ++k) top = std::max(top, peaks[k]);
  // The remaining frames need the same shifts and rounding as the lanes, or the sound would depend
  // on a frame's place in the block.
  for (; i < frames; ++i) {
    const int32_t v = (work[i] * gain) >> 6;
    top = std::max(top, v);
    const int32_t a = centre ? v >> 1 : (left * v) >> 8;
    const int32_t b = centre ? v >> 1 : (right * v) >> 8;
    out[2 * i] = Saturate(out[2 * i] + a);
    out[2 * i + 1] = Saturate(out[2 * i + 1] + b);
  }
  return top;
}
#endif

}  // namespace

// Stereo measures the peak after the gain; pan 255 - p to the left and p to
// the right in 1/256 steps, the centre as an even half to each side.
// A silent sample needs no test of its own: it adds nothing to either side
// and cannot raise the peak, so the loops run without a branch per sample.
// Most blocks are far from overflowing 32 bits and take the narrow loops;
// the 64-bit loops stay for the rest.
void CChannelStrip::MixStereo(int16_t* out, const int32_t* work, unsigned frames, int64_t gain, int64_t pan) {
#ifdef QUAVRION_NARROW_MIX
  // The processor test must come first, because FitsNarrow itself uses AVX2 instructions.
  if (HasNarrowMix() && FitsNarrow(work, frames)) {
    const bool centre = pan == kCentrePan;
    const int32_t peak = MixStereoNarrow(out, work, frames, static_cast<int32_t>(gain),
                                         static_cast<int32_t>(kPanMax - pan), static_cast<int32_t>(pan), centre);
    m_Peak.store(peak, std::memory_order_relaxed);
    return;
  }
#endif
  int64_t peak = 0;
  if (pan == kCentrePan) {
    for (unsigned i = 0; i < frames; ++i) {
      const int64_t v = (work[i] * gain) >> 6;
      peak = v > peak ? v : peak;
      int16_t* frame = out + 2 * i;
      frame[0] = Saturate(frame[0] + (v >> 1));
      frame[1] = Saturate(frame[1] + (v >> 1));
    }
  } else {
    // With pan 64 the shares are 191 and 64: a value of 1000 adds 191000 >> 8 = 746 on the left
    // and 64000 >> 8 = 250 on the right.
    const int64_t left = kPanMax - pan;
    for (unsigned i = 0; i < frames; ++i) {
      const int64_t v = (work[i] * gain) >> 6;
      peak = v > peak ? v : peak;
      int16_t* frame = out + 2 * i;
      frame[0] = Saturate(frame[0] + ((left * v) >> 8));
      frame[1] = Saturate(frame[1] + ((pan * v) >> 8));
    }
  }
  // The gain is at most 64, so no value exceeds its work sample and the peak fits an int.
  m_Peak.store(static_cast<int>(peak), std::memory_order_relaxed);
}

// Ids are those the constructor put into the page. False means a null widget or an enable button
// on an empty slot; an unknown id is ignored and returns true.
bool CChannelStrip::HandleEvent(CWidget* widget) {
  if (!widget) return false;
  const int id = widget->m_Id;
  const int value = ParamValueToInt(widget->m_Value);
  switch (id) {
    case 1:
      SetVolume(value);
      return true;
    // Lane value 0 gives -128, 32 gives 32 * 4 - 128 = 0 for the centre, and 64 gives 128.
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

// Labels are refreshed at each call because they point at the strip's title and the inserted
// effects' names. After an effect is replaced or removed, the page must be fetched again before
// its label is used.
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
  // A placeholder for the length, which is known only after the rest is written; the file must
  // therefore be seekable.
  if (lengthAt < 0 || !WriteU32(file, 0)) return false;
  // Pan goes out in its stored 0..255 form, and LoadStrip takes the centre off again.
  bool ok = WriteI32(file, GetVolume()) && WriteI32(file, GetPan()) && WriteU8(file, GetMute() ? 1 : 0) &&
            WriteU8(file, GetDry() ? 1 : 0);
  for (int slot = 0; ok && slot < kSlots; ++slot) ok = WriteI32(file, GetEffectLevel(slot));
  for (int slot = 0; ok && slot < kSlots; ++slot) ok = WriteU8(file, IsEffectEnabled(slot) ? 1 : 0);
  if (!ok) return false;
  long end = ftell(file);
  if (end < 0 || fseek(file, lengthAt, SEEK_SET) != 0) return false;
  // The length counts its own field: 4 + 4 + 4 + 1 + 1 + 12 + 3 = 29 bytes for three slots.
  ok = WriteU32(file, static_cast<uint32_t>(end - lengthAt));
  // The seek comes first in the test, so the position returns to the chunk's end even when writing
  // the length failed.
  return fseek(file, end, SEEK_SET) == 0 && ok;
}

// Applies the settings in stages, so a false return can leave the strip partly changed: a file
// that ends within the levels has already set volume, pan, mute and dry.
bool CChannelStrip::LoadStrip(FILE* file) {
  uint8_t tag = 0, mute = 0, dry = 0;
  uint32_t length = 0;
  int32_t volume = 0, pan = 0;
  if (!ReadU8(file, &tag) || tag != kChunkTag) return false;
  if (!ReadU32(file, &length) || !ReadI32(file, &volume) || !ReadI32(file, &pan) || !ReadU8(file, &mute) ||
      !ReadU8(file, &dry))
    return false;
  SetVolume(volume);
  // SetPan adds the centre back and clamps; 64 bits keep an extreme file value from overflowing
  // here.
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
    // Stored directly so that flags of empty slots are kept too. InsertEffect switches its slot on
    // whatever was loaded, so effects have to be inserted before this for the file's flags to
    // hold.
    m_EffectEnabled[slot].store(enabled[slot] != 0, std::memory_order_relaxed);
    StoreDesc(kEnableDesc + slot, enabled[slot] != 0 ? 1.0f : 0.0f);
  }
  return true;
}

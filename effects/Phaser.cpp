/*
 * Adds to the input a copy of itself that has passed a chain of all-pass stages, so frequencies
 * whose phase the chain reverses cancel, and an oscillator moves those notches up and down. The
 * setters clamp a value, store it in an atomic and mirror it on the page; the processing methods
 * read the atomics and pass a changed rate to the oscillator. Both processing paths run the same
 * per-sample step on the state kept in m_Run. SetSampleRate creates the oscillator and puts the
 * three settings back to their defaults, so a Load has to follow it.
 */
#include "effects/Phaser.h"

#include <new>

#include "effects/EffectMath.h"
#include "effects/EffectPage.h"
#include "platform/BinaryFile.h"
#include "ui/Widget.h"

namespace {
// These ids also index m_Page, whose entry 0 is the frame, so the order in the constructor must
// match them.
constexpr int PARAM_RATE = 1;
constexpr int PARAM_FEEDBACK = 2;
constexpr int PARAM_DEPTH = 3;
constexpr int TABLE_LENGTH = 1024;
constexpr double HZ_PER_RATE = 0.015625;  // rate 0..64 sweeps at 0..1 Hz
constexpr int Q14_ONE = 16384;
constexpr int LOW_RATE = 22050;  // at this rate the swept frequency is doubled
}  // namespace

CPhaser::CPhaser()
    : m_Page{EffectFrame("Phaser"),
             EffectKnob(PARAM_RATE, "Rate", PARAM_CONTROLLER, 32, 45, 0, MAX_LEVEL, DEFAULT_RATE),
             EffectKnob(PARAM_FEEDBACK, "Feedback", PARAM_CONTROLLER, 96, 45, 0, MAX_LEVEL, DEFAULT_FEEDBACK),
             EffectKnob(PARAM_DEPTH, "Depth", PARAM_CONTROLLER, 160, 45, 0, MAX_LEVEL, DEFAULT_DEPTH)} {
  m_Name = "Phaser";
}

bool CPhaser::GetPage(ParamDesc** first, int* count) {
  *first = m_Page;
  *count = PAGE_SIZE;
  return true;
}

bool CPhaser::SetSampleRate(int rate) {
  m_SampleRate = rate;
  try {
    // If the allocation throws, reset is not reached and the previous oscillator stays in place.
    m_Lfo.reset(new CLfo(rate, TABLE_LENGTH, LFO_SINE, true));
  } catch (const std::bad_alloc&) {
    return false;
  }
  m_Run.feedback = 0;
  m_OwnRate = rate;
  m_HalfRate = rate / 2;
  m_Lowest = LOWEST_HZ;
  m_Highest = HIGHEST_HZ;
  SetRate(DEFAULT_RATE);
  SetDepth(DEFAULT_DEPTH);
  SetFeedback(DEFAULT_FEEDBACK);
  ApplyRate();
  return true;
}

void CPhaser::SetRate(int rate) {
  rate = ClampInt(rate, 0, MAX_LEVEL);
  m_Rate.store(rate, std::memory_order_relaxed);
  SetParamValue(m_Page[PARAM_RATE], static_cast<float>(rate));
}

void CPhaser::SetFeedback(int feedback) {
  feedback = ClampInt(feedback, 0, MAX_LEVEL);
  m_Feedback.store(feedback, std::memory_order_relaxed);
  SetParamValue(m_Page[PARAM_FEEDBACK], static_cast<float>(feedback));
}

void CPhaser::SetDepth(int depth) {
  depth = ClampInt(depth, 0, MAX_LEVEL);
  m_Depth.store(depth, std::memory_order_relaxed);
  SetParamValue(m_Page[PARAM_DEPTH], static_cast<float>(depth));
}

void CPhaser::ApplyRate() {
  const int rate = m_Rate.load(std::memory_order_relaxed);
  if (rate == m_AppliedRate || !m_Lfo) return;
  // Rate 32 gives 32 x 0.015625 = 0.5 Hz, one sweep in two seconds.
  m_Lfo->SetFrequency(rate * HZ_PER_RATE);
  m_AppliedRate = rate;
}

inline int CPhaser::Step(Run& run, int sample, int sweep, int64_t feedback, int64_t depth) const {
  const int span = m_Highest - m_Lowest;
  int centre;  // Hz
  // A sweep of 32767 gives 440 + 1159 = 1599 Hz in the normal branch and 2318 + 880 = 3198 in this
  // one; clearing the low bit keeps it exactly double.
  if (m_OwnRate <= LOW_RATE)
    centre = (((span * sweep) >> 14) & ~1) + 2 * m_Lowest;
  else
    centre = m_Lowest + ((span * sweep) >> 15);
  // The sweep holds each table value for many samples, so the division is
  // done only when the centre moves.
  if (centre != run.centre) {
    run.centre = centre;
    // At 440 Hz this is (15944 << 14) / 16824 = 15527, about 0.95 in Q14; a higher centre gives a
    // smaller coefficient. The shifted value stays below 2^28, so int is enough.
    run.coefficient = ((Q14_ONE - centre) << 14) / (centre + Q14_ONE);
  }
  const int64_t c = run.coefficient;
  const int64_t negated = -c;  // (-c) x v is -(c x v), one step shorter
  // Feedback 48 returns 48/64 = 0.75 of the chain's previous output to its input.
  int64_t v = sample + ((static_cast<int64_t>(run.feedback) * feedback) >> 6);
  int64_t y = 0;
  for (int i = 0; i < STAGES; ++i) {
    // One state word per stage is enough: y takes the stored value minus c x v, then the state
    // becomes v plus c x y for the next sample. The state must be updated after y, and before v is
    // overwritten for the next stage.
    y = Saturate32(run.state[i] + ((negated * v) >> 14));
    run.state[i] = Saturate32(v + ((c * y) >> 14));
    v = y;
  }
  run.feedback = static_cast<int32_t>(y);
  return Saturate32(sample + ((depth * y) >> 6));
}

int CPhaser::ProcessSample(int sample) {
  int sweep = 0;
  if (m_Lfo) {
    ApplyRate();
    sweep = m_Lfo->Tick();
  }
  return Step(m_Run, sample, sweep, m_Feedback.load(std::memory_order_relaxed),
              m_Depth.load(std::memory_order_relaxed));
}

void CPhaser::ProcessBlock(int32_t* buffer, unsigned count, int amount) {
  // Settings change between blocks (controller replays run on this thread
  // before the block), so one read per block sees what every sample would.
  if (m_Lfo) ApplyRate();
  const int64_t feedback = m_Feedback.load(std::memory_order_relaxed);
  const int64_t depth = m_Depth.load(std::memory_order_relaxed);
  // The copy has to be written back after the loop, or the next block would resume from stale
  // filter state.
  Run run = m_Run;
  CLfo* lfo = m_Lfo.get();
  int sweep[CHUNK];
  for (unsigned done = 0; done < count;) {
    const int n = static_cast<int>(count - done < CHUNK ? count - done : CHUNK);
    int32_t* x = buffer + done;
    if (lfo) {
      lfo->TickBlock(sweep, n);
    } else {
      for (int j = 0; j < n; ++j) sweep[j] = 0;
    }
    for (int j = 0; j < n; ++j) {
      const int32_t w = Step(run, x[j], sweep[j], feedback, depth);
      // The dry x[j] is still intact here because Step takes it by value. Amount 64 is all wet,
      // and 0 returns the input unchanged while the chain keeps running.
      const int64_t mixed = static_cast<int64_t>(w) * amount + static_cast<int64_t>(x[j]) * (64 - amount);
      x[j] = static_cast<int32_t>(mixed >> 6);
    }
    done += static_cast<unsigned>(n);
  }
  m_Run = run;
}

bool CPhaser::HandleEvent(CWidget* widget) {
  // Replayed controller values 0..64 already match these knobs' range.
  const int value = TruncateToInt(widget->m_Value);
  switch (widget->m_Id) {
    case PARAM_RATE: SetRate(value); break;
    case PARAM_FEEDBACK: SetFeedback(value); break;
    case PARAM_DEPTH: SetDepth(value); break;
    default: break;
  }
  return true;
}

bool CPhaser::Load(FILE* file) {
  int32_t rate = Rate(), feedback = Feedback(), depth = Depth();
  // A short body keeps the values it could not read.
  ReadI32(file, &rate);
  ReadI32(file, &feedback);
  ReadI32(file, &depth);
  SetRate(rate);
  SetDepth(depth);
  SetFeedback(feedback);
  return true;
}

bool CPhaser::Save(FILE* file) {
  bool ok = WriteI32(file, Rate());
  // The write stands left of && so that an earlier failure does not skip it; the order of fields
  // must match Load.
  ok = WriteI32(file, Feedback()) && ok;
  ok = WriteI32(file, Depth()) && ok;
  return ok;
}

/*
 * Subtracts from the input a copy of itself, read from a circular line at a distance that a sine
 * oscillator keeps moving. The setters clamp a value, keep it in an atomic and mirror it to the
 * page; the sample code reads the atomics. SetSampleRate has to succeed first, since it creates
 * the oscillator and the line. ProcessSample and ProcessBlock repeat the same arithmetic on the
 * same write position, so they must change together.
 */
#include "effects/Chorus.h"

#include <new>

#include "effects/EffectMath.h"
#include "effects/EffectPage.h"
#include "platform/BinaryFile.h"
#include "ui/Widget.h"

namespace {
// These ids also index m_Page, where entry 0 is the frame, so the constructor's order must match
// them.
constexpr int PARAM_SPEED = 1;
constexpr int PARAM_WIDTH = 2;
constexpr int PARAM_DEPTH = 3;
constexpr int TABLE_LENGTH = 128;
constexpr double HZ_PER_SPEED = 0.03125;  // speed 0..64 sweeps at 0..2 Hz
}  // namespace

CChorus::CChorus()
    : m_Page{EffectFrame("Chorus"),
             EffectKnob(PARAM_SPEED, "Speed", PARAM_INTEGER | PARAM_CONTROLLER, 32, 45, 0, MAX_LEVEL, DEFAULT_SPEED),
             EffectKnob(PARAM_WIDTH, "Width", PARAM_INTEGER | PARAM_CONTROLLER, 96, 45, 0, MAX_LEVEL, DEFAULT_WIDTH),
             EffectKnob(PARAM_DEPTH, "Depth", PARAM_INTEGER | PARAM_CONTROLLER, 160, 45, 0, MAX_LEVEL,
                        DEFAULT_DEPTH)} {
  m_Name = "Chorus";
}

bool CChorus::GetPage(ParamDesc** first, int* count) {
  *first = m_Page;
  *count = PAGE_SIZE;
  return true;
}

bool CChorus::SetSampleRate(int rate) {
  m_SampleRate = rate;
  try {
    m_Lfo.reset(new CLfo(rate, TABLE_LENGTH, LFO_SINE, false));
    m_Lfo->SetInterpolate(true);
    m_Buffer.assign(LINE_LENGTH, 0);
  } catch (const std::bad_alloc&) {
    // The sample code tests for an empty line, so after a failed allocation the wet signal is 0.
    m_Buffer.clear();
    return false;
  }
  m_Position = 0;
  // Attaching resets the settings, so saved values must be loaded after this call.
  SetParams(DEFAULT_SPEED, DEFAULT_WIDTH, DEFAULT_DEPTH);
  ApplySpeed();
  return true;
}

void CChorus::SetSpeed(float speed) {
  speed = static_cast<float>(ClampReal(speed, 0.0, MAX_LEVEL, DEFAULT_SPEED));
  m_Speed.store(speed, std::memory_order_relaxed);
  SetParamValue(m_Page[PARAM_SPEED], speed);
}

void CChorus::SetWidth(int width) {
  width = ClampInt(width, 0, MAX_LEVEL);
  m_Width.store(width, std::memory_order_relaxed);
  SetParamValue(m_Page[PARAM_WIDTH], static_cast<float>(width));
}

void CChorus::SetDepth(int depth) {
  depth = ClampInt(depth, 0, MAX_LEVEL);
  m_Depth.store(depth, std::memory_order_relaxed);
  SetParamValue(m_Page[PARAM_DEPTH], static_cast<float>(depth));
}

void CChorus::SetParams(float speed, int width, int depth) {
  SetSpeed(speed);
  SetWidth(width);
  SetDepth(depth);
}

void CChorus::ApplySpeed() {
  const float speed = m_Speed.load(std::memory_order_relaxed);
  // The initial m_AppliedSpeed of -1 lies outside the clamped range, so the first speed never
  // counts as already applied.
  if (speed == m_AppliedSpeed || !m_Lfo) return;
  m_Lfo->SetFrequency(speed * HZ_PER_SPEED);
  m_AppliedSpeed = speed;
}

int CChorus::ProcessSample(int sample) {
  if (m_Buffer.empty() || !m_Lfo) return 0;
  ApplySpeed();
  const int w4 = m_Width.load(std::memory_order_relaxed) * 4;
  // Weight of the tap in 64ths, 0..32. Depth 32 gives h = 16: a sample of 1000 with a tap of 400
  // yields 750 - 100 = 650.
  const int h = m_Depth.load(std::memory_order_relaxed) >> 1;
  const int d = m_Lfo->Tick();  // -32767..32767
  // The tap is 1 .. 8 x width + 1 samples old.
  int read = ((d * w4) >> 15) - w4 + m_Position - 1;
  // The tap lies at most 513 samples back, so one wrap is enough. With width 32, d = 0 and
  // position 0, read is -129 and becomes 1919.
  if (read < 0) read += LINE_LENGTH;
  m_Buffer[m_Position] = sample;
  const int64_t tap = m_Buffer[read];
  const int64_t out = (((64 - h) * static_cast<int64_t>(sample)) >> 6) - ((h * tap) >> 6);
  m_Position = (m_Position + 1) & (LINE_LENGTH - 1);
  return Clip16(out);
}

void CChorus::ProcessBlock(int32_t* buffer, unsigned count, int amount) {
  if (m_Buffer.empty() || !m_Lfo) {
    // ProcessSample returns 0 here, so only the dry share remains: amount 16 leaves 48/64 of the
    // input.
    MixWetDry(*this, buffer, count, amount);
    return;
  }
  // Settings change between blocks (controller replays run on this thread
  // before the block), so one read per block sees what every sample would.
  ApplySpeed();
  const int w4 = m_Width.load(std::memory_order_relaxed) * 4;
  const int64_t h = m_Depth.load(std::memory_order_relaxed) >> 1;
  CLfo* lfo = m_Lfo.get();
  int32_t* line = m_Buffer.data();
  int position = m_Position;
  int sweep[CHUNK];  // -32767..32767, worked out ahead of the line
  for (unsigned done = 0; done < count;) {
    // A count of 600 runs as 256, 256 and 88.
    const int n = static_cast<int>(count - done < CHUNK ? count - done : CHUNK);
    int32_t* x = buffer + done;
    lfo->TickBlock(sweep, n);
    for (int j = 0; j < n; ++j) {
      const int32_t sample = x[j];
      int read = ((sweep[j] * w4) >> 15) - w4 + position - 1;
      if (read < 0) read += LINE_LENGTH;
      line[position] = sample;
      const int64_t tap = line[read];
      const int wet = Clip16((((64 - h) * sample) >> 6) - ((h * tap) >> 6));
      position = (position + 1) & (LINE_LENGTH - 1);
      const int64_t mixed = static_cast<int64_t>(wet) * amount + static_cast<int64_t>(sample) * (64 - amount);
      x[j] = static_cast<int32_t>(mixed >> 6);
    }
    done += static_cast<unsigned>(n);
  }
  m_Position = position;
}

// Replayed controller values run 0..64 like these knobs, so they need no rescaling. Unknown ids
// are ignored.
bool CChorus::HandleEvent(CWidget* widget) {
  switch (widget->m_Id) {
    case PARAM_SPEED:
      SetSpeed(widget->m_Value);  // the speed keeps its fraction
      break;
    case PARAM_WIDTH:
      SetWidth(TruncateToInt(widget->m_Value));
      break;
    case PARAM_DEPTH:
      SetDepth(TruncateToInt(widget->m_Value));
      break;
    default:
      break;
  }
  return true;
}

bool CChorus::Load(FILE* file) {
  int32_t width = Width(), depth = Depth();
  float speed = Speed();
  // A short body keeps the values it could not read.
  ReadI32(file, &width);
  ReadI32(file, &depth);
  ReadF32(file, &speed);
  SetParams(speed, width, depth);
  return true;
}

// Load reads in this same order. The call stands before "&& ok" so that a failed write does not
// skip the later ones.
bool CChorus::Save(FILE* file) {
  bool ok = WriteI32(file, Width());
  ok = WriteI32(file, Depth()) && ok;
  ok = WriteF32(file, Speed()) && ok;
  return ok;
}

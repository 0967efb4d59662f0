#include "effects/Gapper.h"

#include <new>

#include "audio/AudioLock.h"
#include "effects/EffectMath.h"
#include "effects/EffectPage.h"
#include "platform/BinaryFile.h"
#include "ui/Widget.h"

namespace {
constexpr int PARAM_SPEED = 1;
constexpr int PARAM_DELAY = 2;
constexpr int PARAM_SINE = 3;  // ids 3..5: waveforms 1..3
constexpr int PARAM_SAW = 5;
constexpr int PARAM_OFF = 6;   // ids 6..10: patterns 0..4
constexpr int PARAM_P4 = 10;
constexpr int TABLE_LENGTH = 1024;
constexpr int SMALL_STYLE = 4;  // column of the small button sheet

// 1 = open, 0 = gap, one step per oscillator cycle.
constexpr uint8_t GAP_PATTERNS[CGapper::PATTERNS][CGapper::PATTERN_STEPS] = {
    {1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 1, 0},
    {1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0},
    {1, 1, 1, 1, 0, 0, 1, 1, 1, 0, 1, 1, 1, 0, 0, 0},
    {1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 1, 1, 0, 1, 1},
};

// The gate shared by every gapper. Each gapper runs on the mixing thread, so
// relaxed order is enough; the atomics keep tests and tools race-free too.
std::atomic<int> g_GateLastOutput{0};
std::atomic<int> g_GateRamp{0};

constexpr uint16_t RADIO_FIRST = BUTTON_RADIO | BUTTON_GROUP;
constexpr uint16_t SMALL_RADIO = BUTTON_RADIO | BUTTON_SMALL;
}  // namespace

void CGapper::ResetSharedGate() {
  g_GateLastOutput.store(0, std::memory_order_relaxed);
  g_GateRamp.store(0, std::memory_order_relaxed);
}

CGapper::CGapper()
    : m_Page{EffectFrame("Gapper"),
             EffectKnob(PARAM_SPEED, "Speed", PARAM_INTEGER | PARAM_CONTROLLER, 32, 45, 0, MAX_SPEED, 1),
             EffectKnob(PARAM_DELAY, "Delay", PARAM_INTEGER | PARAM_CONTROLLER, 96, 45, 0, MAX_DELAY, 0),
             EffectButton(3, "Sine", RADIO_FIRST, 0, 145, 24, 0),
             EffectButton(4, "Square", BUTTON_RADIO, 0, 180, 24, 0),
             EffectButton(5, "Saw", BUTTON_RADIO, 0, 215, 24, 0),
             EffectButton(6, "Off", RADIO_FIRST | BUTTON_SMALL, SMALL_STYLE, 140, 56, 1),
             EffectButton(7, "P1", SMALL_RADIO, SMALL_STYLE, 160, 56, 0),
             EffectButton(8, "P2", SMALL_RADIO, SMALL_STYLE, 180, 56, 0),
             EffectButton(9, "P3", SMALL_RADIO, SMALL_STYLE, 200, 56, 0),
             EffectButton(10, "P4", SMALL_RADIO, SMALL_STYLE, 220, 56, 0)} {
  m_Name = "Gapper";
}

CGapper::~CGapper() { delete m_Lfo; }

bool CGapper::GetPage(ParamDesc** first, int* count) {
  *first = m_Page;
  *count = PAGE_SIZE;
  return true;
}

bool CGapper::SetSampleRate(int rate) {
  m_SampleRate = rate;
  SetWaveform(SINE);
  return true;
}

void CGapper::SetWaveform(int waveform) {
  waveform = ClampInt(waveform, SINE, SAW);
  if (waveform == m_Waveform) return;
  CLfo* fresh = nullptr;
  try {
    fresh = new CLfo(m_SampleRate, TABLE_LENGTH, waveform, true);
  } catch (const std::bad_alloc&) {
    return;  // keeps the waveform it has
  }
  fresh->SetInterpolate(true);
  CLfo* old;
  {
    // The running oscillator's rate carries over; its increment is written
    // by the synchronisation on the mixing thread, so it is read under the lock.
    CLockGuard lock(g_AudioLock);
    old = m_Lfo;
    if (old) fresh->m_Increment = old->m_Increment;
    m_Lfo = fresh;
  }
  delete old;
  for (int id = PARAM_SINE; id <= PARAM_SAW; ++id)
    SetParamValue(m_Page[id], (waveform == id - PARAM_SINE + SINE) ? 1.0f : 0.0f);
  m_Waveform = waveform;
}

void CGapper::SetSpeed(int speed) {
  speed = ClampInt(speed, 0, MAX_SPEED);
  m_Speed.store(speed, std::memory_order_relaxed);
  SetParamValue(m_Page[PARAM_SPEED], static_cast<float>(speed));
  m_LastSync.store(0, std::memory_order_relaxed);  // the next bar recomputes the period
}

void CGapper::SetDelay(int delay) {
  delay = ClampInt(delay, 0, MAX_DELAY);
  m_Delay.store(delay, std::memory_order_relaxed);
  SetParamValue(m_Page[PARAM_DELAY], static_cast<float>(delay));
}

void CGapper::SetPattern(int pattern) {
  pattern = ClampInt(pattern, 0, PATTERNS);
  m_Pattern.store(pattern, std::memory_order_relaxed);
  for (int id = PARAM_OFF; id <= PARAM_P4; ++id)
    SetParamValue(m_Page[id], (pattern == id - PARAM_OFF) ? 1.0f : 0.0f);
}

void CGapper::Synchronise(int barMs) {
  // The oscillator may be exchanged by a waveform change on the main thread.
  CLockGuard lock(g_AudioLock);
  if (!m_Lfo) return;
  if (barMs != m_LastSync.load(std::memory_order_relaxed)) {
    const int64_t period = (static_cast<int64_t>(barMs) * m_SampleRate / 1000) >> Speed();
    // A bar too short to hold one sample per cycle has no period: the
    // oscillator keeps the frequency it had.
    if (period > 0) {
      m_Period.store(static_cast<int>(period), std::memory_order_relaxed);
      m_Lfo->SetFrequency(static_cast<float>(m_SampleRate) / static_cast<float>(period));
    }
    m_LastSync.store(barMs, std::memory_order_relaxed);
  }
  m_Lfo->m_Phase = static_cast<int>((static_cast<int64_t>(Delay()) * m_Lfo->m_Length) >> 6);
  m_Lfo->m_Cycles = 0;
}

int CGapper::ProcessSample(int sample) {
  CLfo* lfo = m_Lfo;
  int64_t out = sample;
  const int pattern = m_Pattern.load(std::memory_order_relaxed);
  if (lfo && pattern > 0 && Speed() == MAX_SPEED) {
    int64_t x;
    int ramp = g_GateRamp.load(std::memory_order_relaxed);
    if (GAP_PATTERNS[pattern - 1][lfo->m_Cycles & (PATTERN_STEPS - 1)]) {
      x = (static_cast<int64_t>(sample) * lfo->Tick()) >> 15;
      if (ramp < RAMP_TOP) ++ramp;
    } else {
      x = g_GateLastOutput.load(std::memory_order_relaxed);
      lfo->Tick();
      if (ramp > 0) --ramp;
    }
    g_GateRamp.store(ramp, std::memory_order_relaxed);
    out = (ramp * x) >> 6;
  } else if (lfo) {
    out = (static_cast<int64_t>(sample) * lfo->Tick()) >> 15;
  }
  g_GateLastOutput.store(static_cast<int>(out), std::memory_order_relaxed);
  return static_cast<int>(out);
}

void CGapper::ProcessBlock(int32_t* buffer, unsigned count, int amount) {
  MixWetDry(*this, buffer, count, amount);
}

bool CGapper::HandleEvent(CWidget* widget) {
  const int id = widget->m_Id;
  const int value = TruncateToInt(widget->m_Value);
  if (id == SYNC_ID)
    Synchronise(widget->m_Flags);
  else if (id == PARAM_SPEED)
    SetSpeed(value);
  else if (id == PARAM_DELAY)
    SetDelay(value);
  else if (id >= PARAM_SINE && id <= PARAM_SAW) {
    // The waveform is no controller lane, and a new oscillator is an
    // allocation the mixing thread that replays controller values must not make.
    if (widget->m_Flags != CONTROLLER_EVENT) SetWaveform(id - PARAM_SINE + SINE);
  }
  else if (id >= PARAM_OFF && id <= PARAM_P4)
    SetPattern(id - PARAM_OFF);
  return true;
}

bool CGapper::Load(FILE* file) {
  int32_t waveform = m_Waveform, speed = Speed(), delay = Delay(), pattern = Pattern();
  // A short body keeps the values it could not read.
  ReadI32(file, &waveform);
  ReadI32(file, &speed);
  ReadI32(file, &delay);
  ReadI32(file, &pattern);
  SetSpeed(speed);
  SetDelay(delay);
  SetWaveform(waveform);
  SetPattern(pattern);
  return true;
}

bool CGapper::Save(FILE* file) {
  bool ok = WriteI32(file, m_Waveform);
  ok = WriteI32(file, Speed()) && ok;
  ok = WriteI32(file, Delay()) && ok;
  ok = WriteI32(file, Pattern()) && ok;
  return ok;
}

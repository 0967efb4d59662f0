#include "effects/Reverb.h"

#include <cmath>
#include <new>

#include "effects/EffectMath.h"
#include "effects/EffectPage.h"
#include "platform/BinaryFile.h"
#include "platform/VectorClones.h"
#include "ui/Widget.h"

namespace {
constexpr int PARAM_TIME = 1;
constexpr int PARAM_FEEDBACK = 2;
constexpr int PARAM_ROOM = 3;
constexpr int PARAM_BRIGHTNESS = 4;
constexpr int BRIGHTNESS_TO_Q15 = 512;  // brightness 64 = coefficient 32768 (passes all)
}  // namespace

CReverb::CReverb()
    : m_Page{EffectFrame("Reverb"),
             EffectKnob(PARAM_TIME, "Delay", PARAM_INTEGER, 32, 45, MIN_TIME_MS, MAX_TIME_MS, DEFAULT_TIME_MS),
             EffectKnob(PARAM_FEEDBACK, "Feedback", PARAM_INTEGER, 90, 45, 0, MAX_LEVEL, DEFAULT_FEEDBACK),
             EffectKnob(PARAM_ROOM, "Room Size", PARAM_INTEGER, 148, 45, 0, MAX_LEVEL, DEFAULT_ROOM),
             EffectKnob(PARAM_BRIGHTNESS, "Brightness", PARAM_INTEGER | PARAM_CONTROLLER, 206, 45, 0,
                        MAX_LEVEL, DEFAULT_BRIGHTNESS)} {
  m_Name = "Reverb";
  for (int i = 0; i < COMBS; ++i) {
    m_Length[i].store(0, std::memory_order_relaxed);
    m_Gain[i].store(0, std::memory_order_relaxed);
  }
}

bool CReverb::GetPage(ParamDesc** first, int* count) {
  *first = m_Page;
  *count = PAGE_SIZE;
  return true;
}

bool CReverb::SetSampleRate(int rate) {
  m_SampleRate = rate;
  const int64_t maxLength = static_cast<int64_t>(rate) * MAX_TIME_MS / 1000;
  try {
    for (auto& buffer : m_Buffer) buffer.assign(static_cast<size_t>(maxLength < 1 ? 1 : maxLength), 0);
  } catch (const std::bad_alloc&) {
    for (auto& buffer : m_Buffer) buffer.clear();
    return false;
  }
  for (int& position : m_Position) position = 0;
  m_State = 0;
  SetParams(m_TimeMs.load(), m_Feedback.load(std::memory_order_relaxed), m_Room.load());
  return true;
}

void CReverb::SetParams(int ms, int feedback, int room) {
  ms = ClampInt(ms, MIN_TIME_MS, MAX_TIME_MS);
  feedback = ClampInt(feedback, 0, MAX_LEVEL);
  room = ClampInt(room, 0, MAX_LEVEL);
  SetParamValue(m_Page[PARAM_TIME], static_cast<float>(ms));
  SetParamValue(m_Page[PARAM_FEEDBACK], static_cast<float>(feedback));
  SetParamValue(m_Page[PARAM_ROOM], static_cast<float>(room));
  m_TimeMs.store(ms, std::memory_order_relaxed);
  m_Feedback.store(feedback, std::memory_order_relaxed);
  m_Room.store(room, std::memory_order_relaxed);

  const int base = static_cast<int>(static_cast<int64_t>(ms) * m_SampleRate / 1000);
  m_BaseLength.store(base, std::memory_order_relaxed);
  // Every comb loses the same fraction per sample; comb 0 keeps r per pass.
  const float r = static_cast<float>(static_cast<double>(static_cast<float>(room)) * 0.001 + 0.7);
  const float decayTime = static_cast<float>(static_cast<double>(static_cast<float>(base) * -3.0f) /
                                             std::log10(static_cast<double>(r)));
  const float perSample = 1.0f / decayTime;
  const int capacity = m_Buffer[0].empty() ? 0 : static_cast<int>(m_Buffer[0].size());
  for (int i = 0; i < COMBS; ++i) {
    int length = static_cast<int>(static_cast<double>(base) /
                                  std::pow(2.0, static_cast<double>(static_cast<float>(i) * 0.16666667f)));
    if (length > capacity) length = capacity;
    // A line too short to hold a sample (no rate yet) carries no echo.
    int gain = 0;
    if (length > 0) {
      const double loss = -(static_cast<float>(3 * length) * perSample);
      gain = static_cast<int>(std::pow(10.0, loss) * 4096.0);
    }
    m_Gain[i].store(gain, std::memory_order_relaxed);
    m_Length[i].store(length, std::memory_order_relaxed);
  }
}

void CReverb::SetBrightness(int brightness) {
  brightness = ClampInt(brightness, 0, MAX_LEVEL);
  m_Brightness.store(brightness, std::memory_order_relaxed);
  m_Coefficient.store(brightness * BRIGHTNESS_TO_Q15, std::memory_order_relaxed);
  SetParamValue(m_Page[PARAM_BRIGHTNESS], static_cast<float>(brightness));
}

int CReverb::ProcessSample(int sample) {
  if (m_Buffer[0].empty()) return 0;
  int64_t sum = 0;
  for (int i = 0; i < COMBS; ++i) {
    const int length = m_Length[i].load(std::memory_order_relaxed);
    int position = m_Position[i] + 1;
    if (position >= length) position = 0;
    m_Position[i] = position;
    int32_t& cell = m_Buffer[i][position];
    const int32_t echo = cell;
    cell = Saturate32(sample + ((static_cast<int64_t>(echo) * m_Gain[i].load(std::memory_order_relaxed)) >> 12));
    sum += echo;
  }
  const int64_t out = sample + ((sum * m_Feedback.load(std::memory_order_relaxed)) >> 8);
  const int64_t coefficient = m_Coefficient.load(std::memory_order_relaxed);
  m_State = Saturate32(m_State + ((coefficient * (out - m_State)) >> 15));
  return Clip16(m_State);
}

// Runs one comb over a chunk and adds its echoes to `sum`. The combs do not
// feed each other, so taking them one at a time over the chunk gives the same
// samples as taking all six per sample, with the comb's state in registers.
// The chunk goes in runs that end where the line wraps, so no sample tests
// for the wrap; inside a run every cell is read before it is written. The
// 64-bit products vectorise on the wider units, built for them too.
QUAVRION_VECTOR_CLONES void CReverb::RunComb(int comb, const int32_t* input, int64_t* sum, int n, int length, int gain) {
  int32_t* cells = m_Buffer[comb].data();
  // A line of no samples stays on its first cell, as a line of one does.
  if (length < 1) length = 1;
  int position = m_Position[comb];
  for (int j = 0; j < n;) {
    const int start = position + 1 >= length ? 0 : position + 1;
    const int run = n - j < length - start ? n - j : length - start;
    int32_t* cell = cells + start;
    for (int k = 0; k < run; ++k) {
      const int32_t echo = cell[k];
      cell[k] = Saturate32(input[j + k] + ((static_cast<int64_t>(echo) * gain) >> 12));
      sum[j + k] += echo;
    }
    position = start + run - 1;
    j += run;
  }
  m_Position[comb] = position;
}

void CReverb::ProcessBlock(int32_t* buffer, unsigned count, int amount) {
  if (m_Buffer[0].empty()) {
    MixWetDry(*this, buffer, count, amount);
    return;
  }
  // Settings change between blocks (controller replays run on this thread
  // before the block), so one read per block sees what every sample would.
  int length[COMBS], gain[COMBS];
  for (int i = 0; i < COMBS; ++i) {
    length[i] = m_Length[i].load(std::memory_order_relaxed);
    gain[i] = m_Gain[i].load(std::memory_order_relaxed);
  }
  const int64_t feedback = m_Feedback.load(std::memory_order_relaxed);
  const int64_t coefficient = m_Coefficient.load(std::memory_order_relaxed);
  int64_t sum[CHUNK];
  for (unsigned done = 0; done < count;) {
    const int n = static_cast<int>(count - done < CHUNK ? count - done : CHUNK);
    int32_t* x = buffer + done;
    for (int j = 0; j < n; ++j) sum[j] = 0;
    for (int i = 0; i < COMBS; ++i) RunComb(i, x, sum, n, length[i], gain[i]);
    int32_t state = m_State;
    for (int j = 0; j < n; ++j) {
      const int64_t out = x[j] + ((sum[j] * feedback) >> 8);
      state = Saturate32(state + ((coefficient * (out - state)) >> 15));
      const int64_t mixed = static_cast<int64_t>(Clip16(state)) * amount + static_cast<int64_t>(x[j]) * (64 - amount);
      x[j] = static_cast<int32_t>(mixed >> 6);
    }
    m_State = state;
    done += static_cast<unsigned>(n);
  }
}

bool CReverb::HandleEvent(CWidget* widget) {
  const int value = TruncateToInt(widget->m_Value);
  const int feedback = m_Feedback.load(std::memory_order_relaxed);
  const int ms = m_TimeMs.load(std::memory_order_relaxed), room = m_Room.load(std::memory_order_relaxed);
  switch (widget->m_Id) {
    case PARAM_TIME:
      SetParams(value, feedback, room);
      break;
    case PARAM_FEEDBACK:
      SetParams(ms, value, room);
      break;
    case PARAM_ROOM:
      SetParams(ms, feedback, value);
      break;
    case PARAM_BRIGHTNESS:
      SetBrightness(value);
      break;
    default:
      break;
  }
  return true;
}

bool CReverb::Load(FILE* file) {
  int32_t ms = m_TimeMs.load(), feedback = m_Feedback.load(), room = m_Room.load();
  int32_t brightness = m_Brightness.load();
  // A short body keeps the values it could not read.
  ReadI32(file, &ms);
  ReadI32(file, &feedback);
  ReadI32(file, &room);
  ReadI32(file, &brightness);
  SetParams(ms, feedback, room);
  SetBrightness(brightness);
  return true;
}

bool CReverb::Save(FILE* file) {
  bool ok = WriteI32(file, m_TimeMs.load());
  ok = WriteI32(file, m_Feedback.load()) && ok;
  ok = WriteI32(file, m_Room.load()) && ok;
  ok = WriteI32(file, m_Brightness.load()) && ok;
  return ok;
}

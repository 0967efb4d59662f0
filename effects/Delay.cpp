#include "effects/Delay.h"

#include <new>

#include "effects/EffectMath.h"
#include "effects/EffectPage.h"
#include "platform/BinaryFile.h"
#include "ui/Widget.h"

namespace {
constexpr int PARAM_TIME = 1;
constexpr int PARAM_FEEDBACK = 2;
}  // namespace

CDelay::CDelay()
    : m_Page{EffectFrame("Delay"),
             EffectKnob(PARAM_TIME, "Decay", PARAM_INTEGER | PARAM_CONTROLLER, 32, 45, 50, MAX_TIME_MS,
                        DEFAULT_TIME_MS),
             EffectKnob(PARAM_FEEDBACK, "Feedback", PARAM_INTEGER | PARAM_CONTROLLER, 96, 45, 0,
                        MAX_FEEDBACK, DEFAULT_FEEDBACK)} {
  m_Name = "Delay";
}

bool CDelay::GetPage(ParamDesc** first, int* count) {
  *first = m_Page;
  *count = PAGE_SIZE;
  return true;
}

bool CDelay::SetSampleRate(int rate) {
  m_SampleRate = rate;
  const int64_t maxLength = static_cast<int64_t>(rate) * MAX_TIME_MS / 1000;
  // Two samples at least: with a zero-length line the read tap sits one place
  // past the write position.
  try {
    m_Buffer.assign(static_cast<size_t>(maxLength < 2 ? 2 : maxLength), 0);
  } catch (const std::bad_alloc&) {
    m_Buffer.clear();
    return false;
  }
  m_Position = 0;
  SetParams(DEFAULT_TIME_MS, DEFAULT_FEEDBACK);
  return true;
}

void CDelay::SetParams(int ms, int feedback) {
  ms = ClampInt(ms, 0, MAX_TIME_MS);
  feedback = ClampInt(feedback, 0, MAX_FEEDBACK);
  m_TimeMs.store(ms, std::memory_order_relaxed);
  m_Feedback.store(feedback, std::memory_order_relaxed);
  int64_t length = static_cast<int64_t>(ms) * m_SampleRate / 1000;
  if (length > static_cast<int64_t>(m_Buffer.size())) length = static_cast<int64_t>(m_Buffer.size());
  m_Length.store(static_cast<int>(length), std::memory_order_relaxed);
  SetParamValue(m_Page[PARAM_TIME], static_cast<float>(ms));
  SetParamValue(m_Page[PARAM_FEEDBACK], static_cast<float>(feedback));
}

int CDelay::ProcessSample(int sample) {
  if (m_Buffer.empty()) return 0;
  const int length = m_Length.load(std::memory_order_relaxed);
  // The length may have shrunk since the last sample: restart the line's cycle.
  if (m_Position >= length && m_Position != 0) m_Position = 0;
  int read = m_Position + 1;
  if (read >= length) read -= length;
  const int32_t out = m_Buffer[read];
  const int64_t fed = static_cast<int64_t>(m_Feedback.load(std::memory_order_relaxed)) * m_Buffer[m_Position];
  m_Buffer[m_Position] = Saturate32(sample + (fed >> 6));
  if (++m_Position >= length) m_Position = 0;
  return Clip16(out);
}

void CDelay::ProcessBlock(int32_t* buffer, unsigned count, int amount) {
  if (m_Buffer.empty()) {
    MixWetDry(*this, buffer, count, amount);
    return;
  }
  // Settings change between blocks (controller replays run on this thread
  // before the block), so one read per block sees what every sample would.
  const int length = m_Length.load(std::memory_order_relaxed);
  const int64_t feedback = m_Feedback.load(std::memory_order_relaxed);
  int32_t* line = m_Buffer.data();
  int position = m_Position;
  // The length may have shrunk since the last block: restart the line's cycle.
  // Within the block the wrap below keeps the position inside the length.
  if (position >= length && position != 0) position = 0;
  for (unsigned i = 0; i < count; ++i) {
    const int32_t sample = buffer[i];
    int read = position + 1;
    if (read >= length) read -= length;
    const int wet = Clip16(line[read]);
    line[position] = Saturate32(sample + ((feedback * line[position]) >> 6));
    if (++position >= length) position = 0;
    const int64_t mixed = static_cast<int64_t>(wet) * amount + static_cast<int64_t>(sample) * (64 - amount);
    buffer[i] = static_cast<int32_t>(mixed >> 6);
  }
  m_Position = position;
}

bool CDelay::HandleEvent(CWidget* widget) {
  int value = TruncateToInt(widget->m_Value);
  switch (widget->m_Id) {
    case PARAM_TIME:
      if (widget->m_Flags == CONTROLLER_EVENT) value = ClampInt(value, 0, 64) * CONTROLLER_MS_PER_STEP;
      SetParams(value, Feedback());
      break;
    case PARAM_FEEDBACK:
      SetParams(TimeMs(), value);
      break;
    default:
      break;
  }
  return true;
}

bool CDelay::Load(FILE* file) {
  int32_t ms = TimeMs(), feedback = Feedback();
  // A short body keeps the values it could not read.
  ReadI32(file, &ms);
  ReadI32(file, &feedback);
  SetParams(ms, feedback);
  return true;
}

bool CDelay::Save(FILE* file) {
  bool ok = WriteI32(file, TimeMs());
  ok = WriteI32(file, Feedback()) && ok;
  return ok;
}

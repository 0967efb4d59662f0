/*
 * Plays one click at a time, resampled by stepping a fixed-point position through its samples.
 * Trigger fixes level, step and end for the whole click; Mix keeps position and delay between
 * blocks, so a click can span several.
 */
#include "audio/Metronome.h"

#include <algorithm>

#include "audio/Settings.h"

namespace {

constexpr int ACCENT_LEVEL = 64;
constexpr int BEAT_LEVEL = 24;
constexpr int MAX_VOLUME = 64;
constexpr int FIXED_ONE = 256;  // 1.0 in 24.8 fixed point

}  // namespace

bool CMetronome::SetSampleRate(int rate) {
  m_SampleRate = rate;
  m_Playing = false;
  m_ClickData = nullptr;
  if (m_Click.LoadWaveResource("METRONOME")) m_Click.To16Bit();
  return true;
}

void CMetronome::Trigger(bool accent, unsigned delayFrames) {
  // A click is never restarted while it sounds.
  if (!m_Click.HasData() || m_Click.m_Is8Bit || m_Playing || m_SampleRate <= 0) return;
  int volume = std::clamp(g_Settings.m_MetronomeVolume.load(std::memory_order_relaxed), 0, MAX_VOLUME);
  m_ClickData = m_Click.m_Data;
  // At volume 48 an accent gets 64 * 48 >> 6 = 48 and a plain beat 18.
  m_Level = static_cast<int8_t>(((accent ? ACCENT_LEVEL : BEAT_LEVEL) * volume) >> 6);
  m_End = int64_t(m_Click.m_Length) * FIXED_ONE;
  m_Pos = 0;
  m_Delay = delayFrames;
  // A 22050 Hz click at 44100 Hz output steps by 128, half a sample; at least 1 keeps the position
  // moving.
  m_Step = std::max<int64_t>(1, int64_t(unsigned(m_Click.m_Rate) * unsigned(FIXED_ONE)) / m_SampleRate);
  m_Playing = true;
}

bool CMetronome::Mix(int16_t* block, unsigned frames, bool stereo) {
  if (!m_Playing) return false;
  const unsigned channels = stereo ? 2 : 1;
  const unsigned delay = std::min(m_Delay, frames);
  // A delay of 600 with 256-frame blocks silences two blocks and 88 frames of the third.
  m_Delay -= delay;
  for (unsigned f = delay; f < frames; ++f) {
    int v = (m_ClickData[m_Pos >> 8] * m_Level) >> 6;
    m_Pos += m_Step;
    if (m_Pos >= m_End) {  // this frame adds nothing
      m_Playing = false;
      break;
    }
    for (unsigned c = 0; c < channels; ++c) {
      int16_t& out = block[f * channels + c];
      out = static_cast<int16_t>(std::clamp(out + v, INT16_MIN, INT16_MAX));
    }
  }
  return true;
}

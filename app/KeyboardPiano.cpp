/*
 * Turns key presses into notes posted to the live input and remembers per key what it struck, so
 * KeyUp ends that same note later. ReleaseAll runs the same path over every key, and both
 * SetOn(false) and Reset depend on it.
 */
#include "app/KeyboardPiano.h"

#include <cstring>

#include "sequencer/LiveInput.h"

namespace {
constexpr int kSemitones = 12;
constexpr int kMaxNote = 127;
const char kLowerRow[] = "ZSXDCVGBHNJM";
const char kUpperRow[] = "Q2W3ER5T6Y7UI9O0P";
}  // namespace

int CKeyboardPiano::Semitone(int vk) {
  // Code 0 must be refused, as strchr would find it at the terminator of the row.
  if (vk <= 0 || vk > 127) return -1;
  if (const char* at = std::strchr(kLowerRow, vk)) return static_cast<int>(at - kLowerRow);
  if (const char* at = std::strchr(kUpperRow, vk)) return kSemitones + static_cast<int>(at - kUpperRow);
  return -1;
}

void CKeyboardPiano::SetOn(bool on) {
  if (!on) ReleaseAll();
  m_On = on;
}

void CKeyboardPiano::Reset() {
  ReleaseAll();
  m_On = false;
  m_Octave = kDefaultOctave;
}

bool CKeyboardPiano::KeyDown(int vk, int channel) {
  if (!m_On) return false;
  if (vk == VK_OEM_MINUS || vk == VK_OEM_PLUS) {
    const int octave = m_Octave + (vk == VK_OEM_PLUS ? 1 : -1);
    if (octave >= 0 && octave <= kMaxOctave) m_Octave = octave;
    return true;
  }
  const int semitone = Semitone(vk);
  if (semitone < 0) return false;
  if (m_Note[vk] != 0) return true;  // still down: a repeat never strikes again
  const int note = m_Octave * kSemitones + semitone;
  if (note > kMaxNote) return true;
  // Recorded only when the post succeeded, so KeyUp never releases a note that was not struck.
  if (g_LiveInput.PostKey(channel, note, CLiveInput::kKeyboardVelocity)) {
    m_Note[vk] = note + 1;
    m_Channel[vk] = channel;
  }
  return true;
}

bool CKeyboardPiano::KeyUp(int vk) {
  if (vk <= 0 || vk >= kVirtualKeyCount || m_Note[vk] == 0) return false;
  g_LiveInput.PostKey(m_Channel[vk], m_Note[vk] - 1, 0);
  m_Note[vk] = 0;
  return true;
}

void CKeyboardPiano::ReleaseAll() {
  for (int vk = 0; vk < kVirtualKeyCount; ++vk) KeyUp(vk);
}

/*
 * Holds a single global message that is drawn, and expires, only when a frame asks for it through
 * ShowStatus without a text.
 */
#include "app/StatusMessage.h"

#include <cstring>

#include "platform/Clock.h"

StatusMessage g_StatusMessage;

namespace {
StatusDrawer g_Drawer = nullptr;
}

void StatusMessage::Set(const char* text, int x, int y, uint16_t colour, uint32_t duration, uint32_t now) {
  // strncpy adds no terminator when it fills its count, so a 300-byte text keeps 255 bytes and the
  // next line ends it.
  std::strncpy(m_Text, text, kStatusTextSize - 1);
  m_Text[kStatusTextSize - 1] = '\0';
  m_X = x;
  m_Y = y;
  m_Colour = colour;
  m_Duration = duration;
  m_Start = now;
  m_UntilTap = false;
}

bool StatusMessage::Draw(uint32_t now, StatusDrawer drawer) {
  if (!IsShown()) return false;
  if (drawer) {
    StatusLayout layout;
    ParseStatusLayout(m_Text, &layout);
    drawer(layout, m_X, m_Y, m_Colour);
  }
  // Checked after drawing, so even a late frame shows the message once. Unsigned subtraction
  // survives tick wraparound: start 0xFFFFFFF0 and now 0x10 give 32 ms.
  if (m_Duration != 0 && now - m_Start > m_Duration) Clear();
  return true;
}

void ShowStatus(const char* text, int x, int y, uint16_t colour, uint32_t duration) {
  if (text)
    g_StatusMessage.Set(text, x, y, colour, duration, GetTickCount());
  else
    g_StatusMessage.Draw(GetTickCount(), g_Drawer);
}

void ShowStatusUntilTap(const char* text, uint32_t duration) {
  ShowStatus(text, kStatusCentred, kStatusY, 0, duration);
  // Must follow ShowStatus, because Set resets the flag.
  g_StatusMessage.m_UntilTap = true;
}

void DismissStatusOnTap() {
  if (g_StatusMessage.m_UntilTap) g_StatusMessage.Clear();
  g_StatusMessage.m_UntilTap = false;
}

void DrawStatusText(const char* text, int x, int y, uint16_t colour) {
  if (!g_Drawer || !text) return;
  StatusLayout layout;
  ParseStatusLayout(text, &layout);
  g_Drawer(layout, x, y, colour);
}

void SetStatusDrawer(StatusDrawer drawer) { g_Drawer = drawer; }

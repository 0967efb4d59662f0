#pragma once
#include <cstddef>
#include <cstdint>

#include "app/StatusLayout.h"

// The on-screen status line with which operations report their outcome.
constexpr int kStatusCentred = -1;  // x: centred on the screen
constexpr int kStatusY = 150;
constexpr uint32_t kStatusDuration = 1000;  // ms
constexpr size_t kStatusTextSize = 256;     // bytes, terminator included; longer texts are cut

// Draws a laid-out status text with its top at y (x = -1 centres each line).
using StatusDrawer = void (*)(const StatusLayout& layout, int x, int y, uint16_t colour);

struct StatusMessage {
  char m_Text[kStatusTextSize] = {};  // empty when no message is shown
  int m_X = kStatusCentred;
  int m_Y = kStatusY;
  uint16_t m_Colour = 0;
  uint32_t m_Duration = 0;  // ms; 0 keeps the message until it is replaced
  uint32_t m_Start = 0;     // tick count when it was set
  bool m_UntilTap = false;  // the next tap takes it away before its duration is up

  void Set(const char* text, int x, int y, uint16_t colour, uint32_t duration, uint32_t now);
  void Clear() { m_Text[0] = '\0'; }
  bool IsShown() const { return m_Text[0] != '\0'; }
  // Draws the message if there is one, then clears it once more than its
  // duration has passed since it was set; true when it was drawn.
  bool Draw(uint32_t now, StatusDrawer drawer);
};

extern StatusMessage g_StatusMessage;

// With a text: shows it from now on for duration ms (replacing any other).
// With none: draws the current message as part of a frame.
void ShowStatus(const char* text, int x = kStatusCentred, int y = kStatusY, uint16_t colour = 0,
                uint32_t duration = kStatusDuration);
// An error's message: shown for duration ms or until the next tap.
void ShowStatusUntilTap(const char* text, uint32_t duration);
// A tap on the screen: a message shown until a tap goes.
void DismissStatusOnTap();
// Draws a laid-out text now through the drawer (the frame supplies the drawing).
void DrawStatusText(const char* text, int x, int y, uint16_t colour);
// The drawing of status texts; set once the fonts exist (none draws nothing).
void SetStatusDrawer(StatusDrawer drawer);

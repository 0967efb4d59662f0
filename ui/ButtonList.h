#pragma once
#include <cstdint>

class CSurface;

// Flags of a push button.
constexpr uint8_t BUTTON_INVISIBLE = 1;  // neither face nor label: only hit-tested
constexpr uint8_t BUTTON_ALT_TEXT = 2;   // label in the alternate text colour
constexpr uint8_t BUTTON_FLAT = 8;       // face without the bevel
constexpr uint8_t BUTTON_NO_FACE = 16;   // label over whatever is behind
constexpr uint8_t BUTTON_NO_FACE_2 = 32;
constexpr int kMaxPushButtons = 12;

// A labelled rectangle of a popup or dialog; right and bottom excluded.
struct PushButton {
  int32_t m_Left = 0, m_Top = 0, m_Right = 0, m_Bottom = 0;
  uint8_t m_Flags = 0;
  uint16_t m_Id = 0;
  uint16_t m_TextColour = 0;
  uint16_t m_FaceColour = 0;
  uint16_t m_BorderColour = 0;
  uint16_t m_AltTextColour = 0;
  const char* m_Label = nullptr;  // not owned
};

// Up to 12 push buttons drawn with the shared "BUTTONFONT".
class CButtonList {
public:
  void Clear() { m_Count = 0; }
  // A button at (x, y), w x h, black on light grey; false when 12 exist.
  bool AddButton(int id, const char* label, int x, int y, int w, int h, uint8_t flags);
  // 1-based index of the first button containing the point, 0 for none.
  int HitTest(int x, int y) const;
  void DrawAll(CSurface& screen) const;
  void DrawButton(const PushButton& button, CSurface& screen) const;

  int Count() const { return m_Count; }
  // Button index (0-based, below Count()).
  PushButton& Button(int index) { return m_Buttons[index]; }
  const PushButton& Button(int index) const { return m_Buttons[index]; }

private:
  PushButton m_Buttons[kMaxPushButtons];
  int m_Count = 0;
};

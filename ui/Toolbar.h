#pragma once
#include <cstdint>

class CSurface;

constexpr int TOOLBAR_TOGGLE = 1;
constexpr int TOOLBAR_RADIO = 2;
constexpr int TOOLBAR_GROUP = 4;
constexpr int TOOLBAR_PRESSED = 8;
constexpr int TOOLBAR_MOMENTARY = 16;

// Placeholder until the toolkit's toolbar lands.
class CToolbar {
public:
  static constexpr int kMaxButtons = 12;
  void Init(CSurface* image, int x, int y, int buttonWidth);
  void AddButton(int id, int imageIndex, int flags);
  int FindButton(int id) const;
  bool HasFlag(int index, int flag) const;
  void SetFlag(int index, int flag);
  void ClearFlag(int index, int flag);
  int HitTest(int x, int y) const;
  int Click(int index);
  int Pick(int x, int y);
  void Draw(CSurface& screen) const;

private:
  int ButtonHeight() const;
  CSurface* m_Image = nullptr;
  int m_X = 0, m_Y = 0, m_Width = 0, m_Count = 0;
  int m_Ids[kMaxButtons] = {}, m_Images[kMaxButtons] = {}, m_Flags[kMaxButtons] = {};
};

#pragma once
#include <cstdint>

#include "platform/RelaxedAtomic.h"

class CSurface;

// Button flags of a toolbar.
constexpr int32_t TOOLBAR_TOGGLE = 1;      // each click flips the pressed state
constexpr int32_t TOOLBAR_RADIO = 2;       // released when another button of its group is clicked
constexpr int32_t TOOLBAR_GROUP = 4;       // begins a new group of radio buttons
constexpr int32_t TOOLBAR_PRESSED = 8;     // state: shown pressed
constexpr int32_t TOOLBAR_MOMENTARY = 16;  // a click does not latch it
constexpr int kToolbarMaxButtons = 12;

// A strip of image buttons. The image holds the buttons side by side, one
// button width each, released in its upper half and pressed in its lower
// half. The pressed bits are also cleared by the mixing thread (the play
// button at the song's end), so every flag change is one atomic or / and.
class CToolbar {
public:
  static constexpr int kMaxButtons = kToolbarMaxButtons;

  CToolbar() = default;
  CToolbar(CSurface* image, int x, int y, int buttonWidth) { Init(image, x, y, buttonWidth); }
  // Places an empty strip; the image is borrowed, not owned.
  void Init(CSurface* image, int x, int y, int buttonWidth);

  // Beyond 12 buttons nothing is added.
  void AddButton(int id, int imageIndex, int32_t flags);
  // Index (from 0) of the first button with that id, or -1; the index of
  // HasFlag, SetFlag and ClearFlag.
  int FindButton(int id) const;
  bool HasFlag(int index, int32_t flag) const;
  // An index outside the buttons is ignored.
  void SetFlag(int index, int32_t flag);
  void ClearFlag(int index, int32_t flag);
  // 1-based index of the button under the point, 0 for none.
  int HitTest(int x, int y) const;
  // Applies a click to a button, numbered from 1 as HitTest numbers them,
  // and returns its id (0 for a number outside the buttons).
  int Click(int number);
  // Clicks the button under the point: its id, or 0 when none is there.
  int Pick(int x, int y);
  void Draw(CSurface& screen) const;

  int Count() const { return m_Count.load(); }
  int ButtonHeight() const;

  CSurface* m_Image = nullptr;
  int32_t m_X = 0;
  int32_t m_Y = 0;
  int32_t m_ButtonWidth = 0;

private:
  struct Button {
    int32_t id = 0;
    int32_t imageIndex = 0;
    RelaxedAtomic<int32_t> flags;
  };
  bool IsButton(int index) const { return index >= 0 && index < Count(); }
  void ReleaseRadioGroup(int index);

  RelaxedAtomic<int32_t> m_Count{0};
  Button m_Buttons[kToolbarMaxButtons];
};

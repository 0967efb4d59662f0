#pragma once
#include <cstdint>

// Window and input messages, numbered as on the system the program was first
// written for, so that the input dispatcher reads them the same way. They are
// posted to the main thread's queue (platform/MessageQueue.h).
constexpr uint32_t MSG_ACTIVATE = 0x0006;  // wParam: 1 window gained focus, 0 lost it
constexpr uint32_t MSG_CLOSE = 0x0010;     // the user asked to close the window
// wParam: virtual-key code; lParam: kKeyRepeat while the arrow or Page key is
// held and the system repeats it, else 0.
constexpr uint32_t MSG_KEY_DOWN = 0x0100;
constexpr intptr_t kKeyRepeat = 1;
constexpr uint32_t MSG_KEY_UP = 0x0101;    // wParam: virtual-key code
// wParam: one typed character in the program's narrow character set
// (platform/NarrowText.h), whatever the keyboard layout; it comes after the
// key's own key-down, which text fields ignore for printable keys.
constexpr uint32_t MSG_CHAR = 0x0102;
constexpr uint32_t MSG_STYLUS_MOVE = 0x0200;  // lParam: packed position
constexpr uint32_t MSG_STYLUS_DOWN = 0x0201;
constexpr uint32_t MSG_STYLUS_UP = 0x0202;
// The second press of a double click, right after its MSG_STYLUS_DOWN.
constexpr uint32_t MSG_STYLUS_DOUBLE = 0x0203;
// The right mouse button went down (it has no drag and no release message).
constexpr uint32_t MSG_RIGHT_DOWN = 0x0204;
// wParam: whole steps the mouse wheel turned, as a signed number (positive
// away from the user, which scrolls toward the top); lParam: the pointer.
constexpr uint32_t MSG_MOUSE_WHEEL = 0x020A;
// The pointer moved over the window with no button held; lParam: where.
constexpr uint32_t MSG_POINTER_HOVER = 0x02A1;
constexpr uint32_t MSG_COMMAND = 0x0111;
constexpr uint32_t MSG_TIMER = 0x0113;
constexpr uint32_t MSG_APP_INPUT = 1224;  // the program's own input message

// Virtual-key codes. Letters and digits use the code of the capital / the digit.
constexpr int VK_BACK = 8;
constexpr int VK_TAB = 9;
constexpr int VK_RETURN = 13;
constexpr int VK_SHIFT = 16;
constexpr int VK_CONTROL = 17;
constexpr int VK_MENU = 18;  // Alt
constexpr int VK_ESCAPE = 27;
constexpr int VK_SPACE = 32;
constexpr int VK_PRIOR = 33;  // Page Up
constexpr int VK_NEXT = 34;   // Page Down
constexpr int VK_END = 35;
constexpr int VK_HOME = 36;
constexpr int VK_LEFT = 37;
constexpr int VK_UP = 38;
constexpr int VK_RIGHT = 39;
constexpr int VK_DOWN = 40;
constexpr int VK_INSERT = 45;
constexpr int VK_DELETE = 46;
constexpr int VK_F1 = 112;  // F1..F12 are 112..123
constexpr int VK_F2 = 113;
constexpr int VK_F3 = 114;
constexpr int VK_F4 = 115;
constexpr int VK_F11 = 122;
constexpr int VK_F12 = 123;
constexpr int VK_OEM_PLUS = 187;   // the = / + key
constexpr int VK_OEM_MINUS = 189;  // the - / _ key
constexpr int kVirtualKeyCount = 256;

// The keys whose held repeat reaches the program: moving and zooming the
// view. Play and stop, the F keys, the preview and the piano never repeat.
inline bool IsRepeatingKey(int vk) {
  return vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN || vk == VK_PRIOR || vk == VK_NEXT;
}

// A stylus position in portrait screen pixels: x in the low 16 bits, y in the
// high 16 bits, each as an unsigned 16-bit value, so a position left of or
// above the screen (while the stylus is captured) arrives as 65535 and below.
inline intptr_t PackPosition(int x, int y) {
  uint32_t packed = (static_cast<uint32_t>(x) & 0xFFFFu) | ((static_cast<uint32_t>(y) & 0xFFFFu) << 16);
  return static_cast<intptr_t>(packed);
}
// The signed coordinates back from a packed position.
inline int PositionX(intptr_t lParam) { return static_cast<int16_t>(static_cast<uint32_t>(lParam) & 0xFFFFu); }
inline int PositionY(intptr_t lParam) {
  return static_cast<int16_t>((static_cast<uint32_t>(lParam) >> 16) & 0xFFFFu);
}

#pragma once

class CButtonList;

// What RunButtonLoop returns for the direction keys of the platform's key list.
constexpr int BUTTON_LOOP_UP = 1000;
constexpr int BUTTON_LOOP_DOWN = 1001;
constexpr int BUTTON_LOOP_LEFT = 1002;
constexpr int BUTTON_LOOP_RIGHT = 1003;

// Waits, modally, until a button of the list is tapped and returns its id;
// 1000..1003 for up, down, left and right; 0 for the start key or an action
// key (Esc on the desktop), and 0 when the program is asked to quit or its
// window to close (the request is posted again for the main loop). A tap is
// a press and a release on a button: the release of a press that began
// before the loop (the tap that opened the popup) chooses nothing. Other
// keys and taps beside the buttons are dropped; other messages are handed
// to the window procedure. Draws nothing.
int RunButtonLoop(const CButtonList& buttons);

#pragma once

class CSurface;

// What the popups that stand over the dimmed screen draw alike.

// The frame: two border lines just outside (left, top)-(right, bottom),
// right and bottom excluded, and a light veil over the inside.
void DrawPopupFrame(CSurface& screen, int left, int top, int right, int bottom);
// Puts a picture saved of the screen back; nothing when the sizes differ
// (the picture was never taken).
void CopyPicture(CSurface& dst, const CSurface& src);

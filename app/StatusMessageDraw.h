#pragma once
#include <cstdint>

#include "app/StatusLayout.h"

class CSurface;

// Draws status texts into a surface with the fonts of the five styles.
// Bind once the surface exists; the fonts are loaded then.
bool BindStatusDrawing(CSurface* target);
void UnbindStatusDrawing();

// Draws a laid-out status text with its top at y (x = -1 centres each line):
// each line in its style's font and mode, boxed lines on a black box with a
// white outline centred on x = 120; every line moves y down by its font's
// height. Matches StatusDrawer.
void DrawStatusLayout(const StatusLayout& layout, int x, int y, uint16_t colour);
void DrawStatusLayoutInto(CSurface& target, const StatusLayout& layout, int x, int y, uint16_t colour);

#pragma once

class CBitmapFont;
class CSurface;

// Widget texts: white glyphs painted over what is below (the font's stencil
// mode). A text that starts left of the surface loses the characters that
// begin there instead of being centred, as a negative x means to DrawText.
void DrawWidgetText(const CBitmapFont& font, CSurface& surface, int x, int y, const char* text);
// The same, centred on column centreX.
void DrawCentredWidgetText(const CBitmapFont& font, CSurface& surface, int centreX, int y, const char* text);

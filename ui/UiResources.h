#pragma once

class CBitmapFont;
class CSurface;

// The fonts every toolbar, popup, widget, dialog and screen draws with. The
// studio loads them once at start-up (LoadUiFonts); anything drawn before
// that, or in a test that never loads them, gets fonts that measure and draw
// nothing rather than a null pointer.
enum class UiFont {
  Button,   // "BUTTONFONT": push buttons, the drop-down menu
  Button2,  // "BUTTONFONT", a second object for the pop-up menus
  Info,     // "INFOFONT"
  Display,  // "DISPLAYFONT"
  Small2,   // "SMALL2"
  Menu,     // "MENUFONT" (a marked strip): the message popup's title
  Count
};

// Loads every font of UiFont; false when one of them failed (it then
// measures and draws nothing). Main thread, once.
bool LoadUiFonts();
CBitmapFont& GetUiFont(UiFont font);

// A BITMAP resource by name, decoded on first use and kept for the run
// ("TOOLBARIMAGE", "TRACKSCR", "KNOBC", ...). A resource that does not decode
// gives an empty surface, never null. Main thread only.
CSurface& GetUiBitmap(const char* name);
// A skin stored as picture over opacity mask ("KNOBC", "SEPERATOR"): the
// upper half as the picture with an m_Mask from the lower half, made on first
// use and kept for the run. Empty (and without a mask) when it does not decode.
// Main thread only.
CSurface& GetUiMaskedBitmap(const char* name);
// Forgets every decoded bitmap (tests that change resources, shutdown).
void FreeUiBitmaps();

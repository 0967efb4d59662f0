#pragma once
#include <cstdint>

class CBitmapFont;
class CSurface;

// The look of the drawn dialogs, taken from the studio's skin: the screens'
// steel-blue backdrop, a deep-blue title band with white text, light faces
// and white fields with dark text inside the menus' blue frames, and the
// grey push buttons of the popups. Text of any kind (names, paths) is drawn
// with the font that holds every printable character, painted in one colour.

// A rectangle in screen pixels; right and bottom edges excluded.
struct DialogRect {
  int x0 = 0;
  int y0 = 0;
  int x1 = 0;
  int y1 = 0;
  bool Contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
  int Width() const { return x1 - x0; }
  int Height() const { return y1 - y0; }
};

enum class DialogPaint {
  Backdrop,     // the screens' clear colour behind a full-screen dialog
  TitleBand,    // behind the title
  TitleText,
  Face,         // a dialog's body
  Text,         // labels on the face
  LightText,    // labels on the backdrop
  Warning,      // a refused value, a folder that cannot be read
  Field,        // inside text fields and lists
  FieldText,
  Highlight,    // the selected row, selected text
  Frame,        // around fields, lists and boxes
  FrameLight,
  Trough,       // scroll bar
  Thumb,
  FolderIcon,
};
// The colour in the display's pixel format (asked each time: the format is
// chosen at start-up).
uint16_t DialogColour(DialogPaint paint);

// The font of every text but the buttons' labels, and its height in pixels.
CBitmapFont& DialogTextFont();
int DialogTextHeight();

// Text of one colour at (x, y), whole.
void DrawDialogLine(CSurface& surface, int x, int y, const char* text, uint16_t colour);
// Text of one colour at (x, y), cut to maxWidth pixels: the end is cut
// (or, with keepEnd, the start) and "..." marks the cut.
void DrawDialogText(CSurface& surface, int x, int y, int maxWidth, const char* text, uint16_t colour,
                    bool keepEnd = false);
// The title band with the title centred in it.
void DrawTitleBand(CSurface& surface, const DialogRect& band, const char* title);
// A field or list well: white inside a one-pixel blue frame.
void DrawWell(CSurface& surface, const DialogRect& rect);
// A grey push button with its label centred; pressed draws it sunken.
void DrawPushButton(CSurface& surface, const DialogRect& rect, const char* label, bool pressed);

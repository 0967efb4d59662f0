#pragma once
#include <string>

#include "tools/artwork/Canvas.h"

// The house look: dark blue-grey panels, one steel-blue accent (the colour
// of the program's own bands), light text, warm and cool signal colours.
namespace style {
const Rgb kBackground = MakeRgb(16, 18, 24);
const Rgb kPanel = MakeRgb(30, 34, 43);
const Rgb kPanelHigh = MakeRgb(42, 47, 59);
const Rgb kPanelLow = MakeRgb(22, 25, 32);
const Rgb kEdge = MakeRgb(62, 69, 84);
const Rgb kShadow = MakeRgb(8, 9, 12);
const Rgb kAccent = MakeRgb(82, 132, 181);
const Rgb kAccentLight = MakeRgb(130, 180, 255);
const Rgb kAccentDeep = MakeRgb(40, 72, 110);
const Rgb kText = MakeRgb(222, 228, 238);
const Rgb kTextDim = MakeRgb(140, 150, 168);
const Rgb kIcon = MakeRgb(196, 204, 218);
const Rgb kGreen = MakeRgb(70, 220, 120);
const Rgb kAmber = MakeRgb(250, 190, 60);
const Rgb kRed = MakeRgb(236, 72, 64);
const Rgb kWhite = MakeRgb(255, 255, 255);
const Rgb kBlack = MakeRgb(0, 0, 0);
}  // namespace style

// A raised panel with a soft top light and a dark rim.
void Panel(Canvas& c, float x0, float y0, float x1, float y1, float radius, Rgb top, Rgb bottom,
           Rgb rim);
// A recessed well (display, meter slot, field).
void Well(Canvas& c, float x0, float y0, float x1, float y1, float radius);
// A toolbar button face, released or pressed (lit in the accent colour).
void ButtonFace(Canvas& c, int x0, int y0, int x1, int y1, bool pressed);
// Capital letters, digits and signs in the small pixel font, top at y.
void PixelText(Canvas& c, int x, int y, const std::string& text, Rgb colour, float alpha = 1);
int PixelTextWidth(const std::string& text);
void PixelTextCentred(Canvas& c, float cx, int y, const std::string& text, Rgb colour, float alpha = 1);
// Subtle noise-free texture: a vertical gradient with a faint dot grid.
// Ordered dithering to the display's 5-6-5 steps, so that wide soft
// gradients show no bands.
void Dither(Canvas& c, int x0, int y0, int x1, int y1);
void Backdrop(Canvas& c, int x0, int y0, int x1, int y1, Rgb top, Rgb bottom, int grid);

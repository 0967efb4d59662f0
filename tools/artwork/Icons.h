/*
 * Declares one drawing call per symbol, which share one signature: the canvas, a centre that may
 * fall on a fraction of a pixel, and the main colour. Since a call paints straight onto the
 * canvas, the background has to be there first. Canvas.h is included for the Canvas and Rgb types
 * in these signatures.
 */
#pragma once
#include "tools/artwork/Canvas.h"

// Icons drawn around a centre point, about 10 pixels across at scale 1.
namespace icon {
void Loop(Canvas& c, float cx, float cy, Rgb col);
void ToStart(Canvas& c, float cx, float cy, Rgb col);
void Rewind(Canvas& c, float cx, float cy, Rgb col);
void Stop(Canvas& c, float cx, float cy, Rgb col);
void Pause(Canvas& c, float cx, float cy, Rgb col);
void Play(Canvas& c, float cx, float cy, Rgb col);
void Forward(Canvas& c, float cx, float cy, Rgb col);
void ToEnd(Canvas& c, float cx, float cy, Rgb col);
void Tracks(Canvas& c, float cx, float cy, Rgb col);
void PianoRoll(Canvas& c, float cx, float cy, Rgb col);
void Instrument(Canvas& c, float cx, float cy, Rgb col);
void Mixer(Canvas& c, float cx, float cy, Rgb col);
void Folder(Canvas& c, float cx, float cy, Rgb col);
void Move(Canvas& c, float cx, float cy, Rgb col);
void Pen(Canvas& c, float cx, float cy, Rgb col);
// Reaches 7.6 below the centre but 5.1 above it, so it needs more room underneath.
void Eraser(Canvas& c, float cx, float cy, Rgb col);
void Check(Canvas& c, float cx, float cy, Rgb col);
void Dot(Canvas& c, float cx, float cy, Rgb col);
void Plus(Canvas& c, float cx, float cy, Rgb col);
void Minus(Canvas& c, float cx, float cy, Rgb col);
void Cross(Canvas& c, float cx, float cy, Rgb col);
void Arrow(Canvas& c, float cx, float cy, Rgb col);  // small right-pointing triangle
void Wave(Canvas& c, float cx, float cy, Rgb col);
void Disk(Canvas& c, float cx, float cy, Rgb col);
void LoadArrow(Canvas& c, float cx, float cy, Rgb col);  // arrow into a tray
// The arrow on the folder is col mixed with black, so it fades into the folder as col nears black.
void OpenFolder(Canvas& c, float cx, float cy, Rgb col);
void Lane(Canvas& c, float cx, float cy, Rgb col);      // controller-lane bars
void Menu(Canvas& c, float cx, float cy, Rgb col);      // three lines
void Speaker(Canvas& c, float cx, float cy, Rgb col);
void Gear(Canvas& c, float cx, float cy, Rgb col);
}  // namespace icon

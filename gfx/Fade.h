#pragma once
#include <cstdint>

class CScreenSurface;

// Fades between a plain colour and what the screen shows now, one display
// frame per step of opacity (0, step, 2 x step, ... 255): FadeIn from the
// colour to the picture, FadeOut from the picture to the colour.
void FadeIn(CScreenSurface& screen, uint16_t colour, int step);
void FadeOut(CScreenSurface& screen, uint16_t colour, int step);

// The start-up picture: "SPLASH" faded in from black, held two seconds and
// faded out again. Nothing happens when the picture does not load.
void ShowSplash(CScreenSurface& screen);

#pragma once

class CSurface;

// The mixer's level displays: the 13-segment channel meter and the needle of
// the master meters. A peak is a sample value at 16-bit scale (32767 = full
// scale); louder sums may go beyond it.

constexpr int METER_SEGMENTS = 13;
constexpr int METER_SILENT_DB = -96;  // a peak of 0

// The channel meter's level: (int)(10 log10 q^2) dB with q = peak / 32767.
int ChannelMeterDecibels(int peak);
// Segments lit at that peak: those whose threshold lies below its level.
int LitSegments(int peak);
// Segment s = 0..12 from the bottom, each `width` x `height` pixels, 2 apart,
// lit in its colour or drawn at half brightness.
void DrawChannelMeter(CSurface& surface, int x, int y, int width, int height, int peak);

// The needle's level: (int)(20 log10 q^2 - 32) dB, never below -96.
int NeedleDecibels(unsigned peak);
// Degrees, clockwise from pointing right (y grows downwards): 225 at
// silence, sweeping up and over to the right as the level rises.
int NeedleAngle(unsigned peak);
// A black line 64 pixels long from the pivot at the peak's angle.
void DrawNeedle(CSurface& surface, int pivotX, int pivotY, unsigned peak);

#pragma once

class CTransport;

// Where the track grid, the piano roll's note grid, keyboard strip and
// controller lane lie on screen, and the conversions from a stylus point to
// what is under it. Each conversion either rejects a point outside its area
// or, with `clamp`, first moves the point into the area (drags that leave it).
class CGridHitAreas {
public:
  // Track grid: 12 rows of 19 pixels, time from its left edge.
  static constexpr int kTrackLeft = 61, kTrackRight = 227, kTrackTop = 59, kTrackBottom = 286;
  static constexpr int kTrackRowHeight = 19, kTrackRows = 12;
  // Note grid: 24 rows of 7 pixels, time from its left edge.
  static constexpr int kNoteLeft = 22, kNoteRight = 227, kNoteTop = 59, kNoteBottom = 226;
  static constexpr int kNoteRowHeight = 7, kNoteRows = 24;
  // Keyboard strip, left of the note grid.
  static constexpr int kKeyboardTop = 60, kKeyboardBottom = 226;
  // Controller lane, under the note grid: values 0..64 stand on y 277, 39 pixels at most.
  static constexpr int kLaneLeft = 22, kLaneRight = 227, kLaneTop = 227, kLaneBottom = 287;
  static constexpr int kLaneBase = 277, kLaneHeight = 39, kLaneMaxValue = 64;

  // The pitch and tick under a point of the note grid.
  static bool NoteGrid(int x, int y, bool clamp, double topPitch, const CTransport& transport, int* pitch,
                       int* tick);
  // The pitch of the key under y on the keyboard strip, or -1.
  static int KeyboardPitch(int y, double topPitch);
  // The lane value 0..64 and the tick under a point of the controller lane.
  static bool Lane(int x, int y, bool clamp, const CTransport& transport, int* value, int* tick);
  // The lane value of a height above the lane's base (clamped to 0..39 pixels).
  static int LaneValue(int height);
  // The track and tick under a point of the track grid.
  static bool TrackGrid(int x, int y, bool clamp, int firstTrack, const CTransport& transport, int* track,
                        int* tick);
};

#pragma once
#include <cstdint>

class CSurface;
class CTrackSet;
class CTransport;
struct CStudioView;

// The live part of the piano roll: the keyboard strip with the grid's row
// shading, the current track's notes, the controller lane (velocity bars or
// one parameter's points) with its name, the selection box and the play
// position line. Reads the song and the transport; changes nothing.
class CPianoRollPainter {
public:
  CPianoRollPainter(const CTrackSet& song, const CTransport& transport) : m_Song(song), m_Transport(transport) {}

  // The row of a pitch (0 at the top), or a value outside 0..23 when it is
  // not shown with this top pitch.
  static int RowOf(int pitch, double topPitch);

  void DrawKeyboard(CSurface& surface, double topPitch) const;
  void DrawNotes(CSurface& surface, int track, const CStudioView& view) const;
  // laneName: what the lane shows, drawn at its top left.
  void DrawLane(CSurface& surface, int track, const CStudioView& view, const char* laneName) const;
  void DrawSelection(CSurface& surface, const CStudioView& view) const;
  void DrawPlayhead(CSurface& surface) const;

private:
  void DrawVelocities(CSurface& surface, int track) const;
  void DrawControllers(CSurface& surface, int track, int param, int target) const;
  void DrawLaneBar(CSurface& surface, int ticks, int value, uint16_t colour) const;
  // The notes of the track that reach into the window: first index and count.
  bool VisibleNotes(int track, int* first, int* count) const;
  int NoteX(int ticks) const;

  const CTrackSet& m_Song;
  const CTransport& m_Transport;
};

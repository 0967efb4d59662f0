#pragma once

class CSongSlots;
class CSurface;
class CTrackSet;
class CTransport;
struct CStudioView;

// The live part of the track screen: the selected row's outline and, for
// each of the twelve rows shown, the channel's level strip, the track
// number, the track's notes as bar blocks with a tick per note, and the
// track name; then the selection box and the play position line. Reads the
// song, the transport and the engine's meters; changes nothing.
class CTrackListPainter {
public:
  CTrackListPainter(const CTrackSet& song, const CTransport& transport, const CSongSlots& slots)
      : m_Song(song), m_Transport(transport), m_Slots(slots) {}

  void DrawRowOutline(CSurface& surface, const CStudioView& view) const;
  void DrawRows(CSurface& surface, const CStudioView& view) const;
  void DrawSelection(CSurface& surface, const CStudioView& view) const;
  void DrawPlayhead(CSurface& surface) const;

private:
  void DrawLevelStrip(CSurface& surface, int track, int top) const;
  void DrawTrackNumber(CSurface& surface, int track, int top) const;
  void DrawNotes(CSurface& surface, int track, int top) const;
  void DrawBarBlock(CSurface& surface, int barStart, int barEnd, int top, bool selected) const;
  void DrawTrackName(CSurface& surface, int track, int top) const;
  int GridX(int ticks) const;

  const CTrackSet& m_Song;
  const CTransport& m_Transport;
  const CSongSlots& m_Slots;
};

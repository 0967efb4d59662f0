/*
 * Carries out edits of the song's notes and controller points, each inside one frame: Before names
 * the edit and shows the listener the tracks about to change, the track set is altered, then
 * Changed rebuilds the play list and reports the result. BeginStroke and EndStroke stretch that
 * frame over several edits, so they rebuild and report once. Drags run in two stages:
 * SetDragOffsets keeps pixel offsets in the selected notes, then ApplyNoteDrag or
 * MoveSelectionAcrossTracks turns them into ticks, pitches or tracks. Code that calls Before must
 * also reach Changed, or the frame stays open.
 */
#include "sequencer/SongEditor.h"

#include <algorithm>
#include <climits>

#include "sequencer/Sequencer.h"
#include "sequencer/SongEditListener.h"
#include "sequencer/TrackCopy.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"

namespace {
constexpr int kMaxPitch = 127;
constexpr int kAnyPitch = 255;  // the top of a pitch range that takes every note
constexpr int kMaxVelocity = 127;
constexpr int kMaxSongFinishBars = 999;
constexpr int kMaxMenuZoom = 6;
constexpr int kWholePitchRounding = kPitchRowPixels / 2;  // a drag of 4 of 7 pixels counts as a row
constexpr uint32_t kAllTracks = (1u << kTrackCount) - 1;

// An invalid track gives an empty mask, so it drops out of every union and the shift count stays
// in range.
uint32_t Bit(int track) { return CTrackSet::ValidTrack(track) ? 1u << track : 0; }

// Saturates instead of wrapping: 40000 becomes 32767, so a very long drag keeps its direction in
// the 16-bit offset fields.
int16_t ToPixels(int pixels) { return static_cast<int16_t>(std::clamp(pixels, INT16_MIN, INT16_MAX)); }

bool HasSelectedPoint(const CTrackSet& song, int track) {
  int cursor = 0;
  return song.NextSelectedController(track, &cursor) != nullptr;
}

// The tracks that hold selected notes (and, in `points`, selected points).
uint32_t SelectedTracks(const CTrackSet& song, uint32_t reach, uint32_t* points) {
  uint32_t notes = 0;
  *points = 0;
  for (int t = 0; t < kTrackCount; ++t) {
    if (!(reach & Bit(t))) continue;
    int cursor = 0;
    if (song.NextSelectedNote(t, &cursor)) notes |= Bit(t);
    if (HasSelectedPoint(song, t)) *points |= Bit(t);
  }
  return notes;
}
}  // namespace

// ---- the edit frame

void CSongEditor::Before(uint32_t tracks, const char* name) {
  // The first name given in a frame wins. Later edits of the same stroke, or a name set beforehand
  // as Cut does, leave it alone.
  if (!m_Announced && !m_EditName) m_EditName = name;
  // Only tracks not yet announced go to the listener, so its copy shows them as they were before
  // the whole stroke. If a stroke touches track 2 and then tracks 2 and 3, the second call reports
  // track 3 alone.
  const uint32_t fresh = tracks & ~m_Announced;
  m_Announced |= tracks;
  if (fresh && m_Listener) m_Listener->BeforeEdit(m_Song, fresh);
}

// Closes the frame, or only collects the masks while a stroke is open. `tracks` are those whose
// content changed; `moved` are those whose sounding notes may have lost their note-off.
void CSongEditor::Changed(uint32_t tracks, uint32_t moved) {
  m_Changed |= tracks;
  m_Moved |= moved;
  if (m_InStroke) return;
  if (m_Changed) Rebuild();
  // Tests m_Announced, not m_Changed: an edit that was announced but then failed still gets its
  // AfterEdit, with an empty mask, so the listener is never left waiting. The masks and the name
  // are cleared only after this call.
  if (m_Announced && m_Listener) m_Listener->AfterEdit(m_Song, m_Changed);
  m_Announced = m_Changed = m_Moved = 0;
  m_EditName = nullptr;
}

// Channels are asked to release their notes only during playback; when stopped, the mask passed is
// 0 and nothing is cut off.
void CSongEditor::Rebuild() { m_Sequencer.RebuildPlayList(m_Song, Playing() ? m_Moved : 0); }

bool CSongEditor::Playing() const { return m_Transport.GetState() == TRANSPORT_PLAYING; }

// A stroke left open (its release never came) ends when the next begins.
void CSongEditor::BeginStroke() {
  EndStroke();
  m_InStroke = true;
}

void CSongEditor::EndStroke() {
  if (!m_InStroke) return;
  // Must be cleared before Changed, which would otherwise return early and leave the collected
  // edits unreported.
  m_InStroke = false;
  Changed(0, 0);
}

uint32_t CSongEditor::ScopeTracks(const EditScope& scope) const {
  return scope.currentTrackOnly ? Bit(scope.track) : kAllTracks;
}

// ---- clipboard

void CSongEditor::Copy() { CopySelection(m_Song, m_Clipboard, m_Transport.GridUnitTicks(), true); }

void CSongEditor::Cut(const EditScope& scope) {
  Copy();
  // Set ahead of the deletion because Before keeps an existing name; without this the edit would
  // be called "Delete".
  if (!m_Announced) m_EditName = "Cut";
  DeleteSelection(scope);
  if (!m_InStroke && !m_Announced) m_EditName = nullptr;  // nothing was selected
}

void CSongEditor::Paste(const EditScope& scope) {
  const int end = PasteAt(scope, m_Transport.m_Position, "Paste", true);
  // Moves the position to the first grid point at or after the pasted material, so another Paste
  // continues from there.
  m_Transport.Locate(m_Transport.Snap(end, SNAP_UP));
}

int CSongEditor::PasteAt(const EditScope& scope, int tick, const char* name, bool ontoCurrentTrack) {
  DeselectAll();
  const bool intoCurrent = scope.currentTrackOnly || (ontoCurrentTrack && m_Clipboard.CountTracksWithNotes() == 1);
  // PasteTracks takes the destination as track + 1, with 0 meaning that each track's material goes
  // to its own track.
  const int target = intoCurrent ? scope.track + 1 : 0;
  uint32_t points = 0;
  uint32_t tracks = SelectedTracks(m_Clipboard, kAllTracks, &points) | points;
  // With a single destination only that track is announced, whichever tracks the clipboard
  // material came from; an empty clipboard selection announces none.
  if (intoCurrent) tracks = tracks ? Bit(scope.track) : 0;
  Before(tracks, name);
  const int end = PasteTracks(m_Song, m_Clipboard, tick, 0, target);
  Changed(tracks, 0);
  return end;
}

void CSongEditor::Duplicate(const EditScope& scope) {
  int64_t first = 0, end = 0;
  if (!SelectedSpan(m_Song, &first, &end)) return;
  const int64_t bar = std::max(1, m_Transport.BarTicks());
  // The selection is widened to whole bars, and the copy goes right behind them. With 1000-tick
  // bars, a selection from 1200 to 2300 gives start 1000 and length (1300 + 999) / 1000 * 1000 =
  // 2000, so the copy is pasted at 3000. The length is at least one bar, even when the span is
  // empty.
  const int64_t start = first - first % bar;
  const int64_t length = std::max<int64_t>(bar, (end - start + bar - 1) / bar * bar);
  // Positions are passed on as int, so a duplicate that would start beyond that range is refused
  // before the clipboard is touched.
  if (start + length > INT_MAX) return;
  CopySelection(m_Song, m_Clipboard, static_cast<int>(bar), true);
  // Each track's copy lands on its own track: a duplicate never moves material between tracks.
  PasteAt(scope, static_cast<int>(start + length), "Duplicate", false);
}

// ---- selection

void CSongEditor::SelectAll(const EditScope& scope) {
  const uint32_t reach = ScopeTracks(scope);
  const int end = m_Transport.m_SongEnd;
  for (int t = 0; t < kTrackCount; ++t) {
    if (!(reach & Bit(t))) continue;
    m_Song.SelectNotes(t, 0, end, 0, kAnyPitch);
    // Parameter 0 takes the points of every parameter and target.
    m_Song.SelectControllers(t, 0, end, 0, 0);
  }
}

void CSongEditor::DeselectAll() {
  for (int t = 0; t < kTrackCount; ++t) {
    for (int i = 0; i < m_Song.NoteCount(t); ++i) {
      NoteRecord* note = m_Song.Note(t, i);
      // Drag offsets are given to selected notes only, so unselected ones have nothing to clear.
      if (!(note->m_Flags & NOTE_SELECTED)) continue;
      note->m_Flags &= static_cast<uint8_t>(~(NOTE_SELECTED | NOTE_RESIZING));
      // Dropping the pending offsets as well means an abandoned drag cannot be applied when the
      // note is selected again.
      note->m_DragTime = note->m_DragPitch = 0;
    }
    for (int i = 0; i < m_Song.ControllerCount(t); ++i) m_Song.Controller(t, i)->m_CtlFlags &= ~CONTROLLER_SELECTED;
  }
  m_DragActive = false;
}

int CSongEditor::SelectNotes(int track, int fromTick, int toTick, int lowPitch, int highPitch) {
  return m_Song.SelectNotes(track, fromTick, toTick, lowPitch, highPitch);
}

int CSongEditor::SelectControllers(int track, int fromTick, int toTick, int param, int target) {
  return m_Song.SelectControllers(track, std::max(0, fromTick), std::max(0, toTick), param, target);
}

bool CSongEditor::HasSelectedNote(int track) const {
  int cursor = 0;
  return m_Song.NextSelectedNote(track, &cursor) != nullptr;
}

void CSongEditor::DeleteSelection(const EditScope& scope) { DeleteSelectedIn(ScopeTracks(scope)); }

void CSongEditor::DeleteSelectedIn(uint32_t reach) {
  uint32_t points = 0;
  const uint32_t notes = SelectedTracks(m_Song, reach, &points);
  // Returns before anything is announced, so deleting an empty selection creates no edit and no
  // rebuild.
  if (!(notes | points)) return;
  Before(notes | points, "Delete");
  for (int t = 0; t < kTrackCount; ++t) {
    if (notes & Bit(t)) m_Song.DeleteSelectedNotes(t);
    if (points & Bit(t)) m_Song.DeleteSelectedControllers(t);
  }
  // Only the tracks that lost notes count as moved: a removed controller point cannot leave a note
  // hanging.
  Changed(notes | points, notes);
}

// ---- notes

NoteRecord* CSongEditor::AddNoteAt(int track, int pitch, int tick, int velocity, int length) {
  if (!CTrackSet::ValidTrack(track)) return nullptr;
  const int grid = m_Transport.m_GridTicks;
  // Rounds down to the grid: with a grid of 48, tick 130 loses 34 and becomes 96. A negative tick
  // is brought up to 0 afterwards.
  if (grid > 0) tick -= tick % grid;
  tick = std::max(0, tick);
  // A length of 0 or less asks for one grid unit. The end is then summed in 64 bits and capped, so
  // a late tick cannot overflow.
  if (length <= 0) length = grid;
  Before(Bit(track), "Draw Note");
  NoteRecord* note = m_Song.AddNote(track, std::clamp(pitch, 0, kMaxPitch), tick,
                                    static_cast<int>(std::min<int64_t>(int64_t(tick) + length, INT_MAX)),
                                    std::clamp(velocity, 0, kMaxVelocity));
  if (note) m_Song.SortNotes(track);
  // Reached even when no note could be added, because Before has already opened the frame.
  Changed(note ? Bit(track) : 0, 0);
  return note;
}

bool CSongEditor::AddRecordedNotes(const std::vector<RecordedNote>& notes, bool quantize) {
  uint32_t tracks = 0;
  for (const RecordedNote& note : notes) tracks |= Bit(note.track);
  // No valid track at all: an empty take counts as success, but notes that all name invalid tracks
  // count as failure.
  if (!tracks) return notes.empty();
  Before(tracks, "Record Notes");
  bool complete = true;
  uint32_t added = 0;
  for (const RecordedNote& note : notes) {
    // Quantizing moves the start only; the end follows from the recorded length, so the note lasts
    // as long as it was played.
    const int start = quantize ? m_Transport.Snap(note.start, SNAP_NEAREST) : note.start;
    if (!m_Song.AddNote(note.track, note.pitch, start, start + note.length, note.velocity)) {
      // One note that does not fit makes the result false, but the rest are still tried and kept.
      complete = false;
      continue;
    }
    added |= Bit(note.track);
  }
  for (int t = 0; t < kTrackCount; ++t)
    if (added & Bit(t)) m_Song.SortNotes(t);
  Changed(added, 0);
  return complete;
}

bool CSongEditor::EraseNote(int track, NoteRecord* note) {
  if (!CTrackSet::ValidTrack(track) || !note) return false;
  Before(Bit(track), "Erase Note");
  const bool erased = m_Song.DeleteNote(track, note);
  Changed(erased ? Bit(track) : 0, erased ? Bit(track) : 0);
  return erased;
}

int CSongEditor::SetVelocityAt(int track, int velocity, int tick) {
  const int step = m_Transport.m_TicksPerStep;
  int first = 0, count = 0;
  // The window reaches one step to either side of the tick, and each note found gets the same
  // velocity. When there is none, the method leaves before announcing an edit.
  if (!m_Song.FindNotesInRange(track, tick - step, tick + step, true, &first, &count)) return 0;
  Before(Bit(track), "Set Velocity");
  for (int i = first; i < first + count; ++i)
    m_Song.Note(track, i)->m_Velocity = static_cast<uint8_t>(std::clamp(velocity, 0, kMaxVelocity));
  Changed(Bit(track), 0);
  return count;
}

void CSongEditor::SetResizeMode(int track, bool resize) {
  int cursor = 0;
  while (NoteRecord* note = m_Song.NextSelectedNote(track, &cursor)) {
    // This flag decides what the later drag means: ApplyNoteDrag changes the length of a flagged
    // note and the start and pitch of the others.
    if (resize) note->m_Flags |= NOTE_RESIZING;
    else note->m_Flags &= static_cast<uint8_t>(~NOTE_RESIZING);
  }
}

void CSongEditor::ConstrainDrag(NoteRecord* note, int rowHeight) const {
  const int gridPixels = m_Transport.m_GridPixels;
  int time = note->m_DragTime;
  // The remainder keeps the sign of the drag, so both directions round toward zero: with 10-pixel
  // grid units, 25 becomes 20 and -25 becomes -20.
  if (gridPixels > 0) time -= time % gridPixels;
  int rows = note->m_DragPitch;
  if (rowHeight > 0) rows -= rows % rowHeight;
  if (rowHeight == kPitchRowPixels && (note->m_Flags & NOTE_RESIZING)) {
    // A resized note stays at least one grid unit long on screen.
    const int startX = m_Transport.TicksToX(static_cast<int>(std::min<uint32_t>(note->m_Start, INT_MAX)));
    const int endX = m_Transport.TicksToX(static_cast<int>(std::min<int64_t>(int64_t(note->m_Start) + note->m_Length, INT_MAX)));
    // With the start at x 100, the end at 140 and a 20-pixel grid, a drag of -60 would put the end
    // before the start. It becomes 20 + 100 - 140 = -20, leaving the end at 120.
    if (endX + time - startX < gridPixels) time = gridPixels + startX - endX;
  }
  note->m_DragTime = ToPixels(time);
  note->m_DragPitch = ToPixels(rows);
}

void CSongEditor::SetDragOffsets(const EditScope& scope, int dx, int dy, int rowHeight) {
  const uint32_t reach = ScopeTracks(scope);
  for (int t = 0; t < kTrackCount; ++t) {
    if (!(reach & Bit(t))) continue;
    int cursor = 0;
    while (NoteRecord* note = m_Song.NextSelectedNote(t, &cursor)) {
      // Offsets are overwritten, not added, so dx and dy are the whole distance since the drag
      // began.
      note->m_DragTime = ToPixels(dx);
      note->m_DragPitch = ToPixels(dy);
      ConstrainDrag(note, rowHeight);
    }
  }
  m_DragActive = true;
}

bool CSongEditor::ResizingAny(int track) const {
  int cursor = 0;
  while (const NoteRecord* note = m_Song.NextSelectedNote(track, &cursor))
    if (note->m_Flags & NOTE_RESIZING) return true;
  return false;
}

void CSongEditor::ApplyNoteDrag(int track) {
  m_DragActive = false;
  bool pending = false;
  int cursor = 0;
  while (const NoteRecord* note = m_Song.NextSelectedNote(track, &cursor))
    pending = pending || note->m_DragTime != 0 || note->m_DragPitch != 0;
  // A click without movement ends here, with no edit announced and no rebuild.
  if (!pending) return;

  Before(Bit(track), ResizingAny(track) ? "Resize Notes" : "Move Notes");
  // At least 1, since the step is used as a divisor below.
  const int step = std::max(1, static_cast<int>(m_Transport.m_TicksPerStep));
  cursor = 0;
  while (NoteRecord* note = m_Song.NextSelectedNote(track, &cursor)) {
    if (note->m_DragTime == 0 && note->m_DragPitch == 0) continue;
    const int64_t shift = m_Transport.PixelsToTicks(note->m_DragTime);
    int64_t start = note->m_Start, length = note->m_Length;
    if (note->m_Flags & NOTE_RESIZING) {
      length += shift;
    } else {
      start = std::max<int64_t>(0, start + shift);
      const int rows = note->m_DragPitch;
      // Rounds to the nearest row in both directions: 3 pixels give (3 + 3) / 7 = 0, 4 give 1 and
      // -4 give -1. Screen y grows downward, so a positive drag lowers the pitch.
      const int lower = rows > 0 ? (rows + kWholePitchRounding) / kPitchRowPixels
                                 : (rows - kWholePitchRounding) / kPitchRowPixels;
      note->m_Pitch = static_cast<uint8_t>(std::clamp(note->m_Pitch - lower, 0, kMaxPitch));
    }
    note->m_DragTime = note->m_DragPitch = 0;
    // One step to the 16-bit maximum; the start lands on a whole step, in
    // ticks as it is stored, so the song plays the same after a reload.
    length = std::clamp<int64_t>(length, step, CTrackSet::kMaxLength);
    // Capped so that multiplying back by the step still fits the 32-bit start. With a step of 48,
    // tick 1000 becomes step 20 and is stored as 960.
    const int64_t startSteps = std::min<int64_t>(start / step, UINT32_MAX / step);
    note->m_Length = static_cast<uint16_t>(length);
    note->m_LengthSteps = static_cast<float>(length / step);
    note->m_Start = static_cast<uint32_t>(startSteps * step);
    note->m_StartSteps = static_cast<float>(startSteps);
  }
  // Sorting waits until the loop is done, because the cursor walks the track's notes in their
  // current order.
  m_Song.SortNotes(track);
  Changed(Bit(track), Bit(track));
}

void CSongEditor::MoveSelectionAcrossTracks() {
  m_DragActive = false;
  // The first selected note on the lowest track speaks for the whole selection: its offsets alone
  // set the shift. A selection of points without notes does not move.
  const NoteRecord* lead = nullptr;
  for (int t = 0; t < kTrackCount && !lead; ++t) {
    int cursor = 0;
    lead = m_Song.NextSelectedNote(t, &cursor);
  }
  if (!lead || (lead->m_DragTime == 0 && lead->m_DragPitch == 0)) return;
  int64_t shift = m_Transport.PixelsToTicks(lead->m_DragTime);
  int trackShift = lead->m_DragPitch / kTrackRowPixels;

  // The selection stays whole: nothing moves before the song start or off
  // the sixteen tracks, it stops at the edge instead.
  uint32_t points = 0;
  const uint32_t notes = SelectedTracks(m_Song, kAllTracks, &points);
  const uint32_t sources = notes | points;
  int lowest = kTrackCount, highest = -1;
  int64_t earliest = INT64_MAX;
  for (int t = 0; t < kTrackCount; ++t) {
    if (!(sources & Bit(t))) continue;
    lowest = std::min(lowest, t);
    highest = std::max(highest, t);
    int cursor = 0;
    // Looks at just the first selected note of each track, which relies on the track being sorted
    // by start. Points are held in steps, hence the multiplication by the resolution below.
    if (const NoteRecord* note = m_Song.NextSelectedNote(t, &cursor)) earliest = std::min<int64_t>(earliest, note->m_Start);
    cursor = 0;
    if (const ControllerRecord* point = m_Song.NextSelectedController(t, &cursor))
      earliest = std::min<int64_t>(earliest, int64_t(point->m_Position) * m_Song.m_Resolution);
  }
  // If the earliest item is at tick 480, a shift of -700 becomes -480.
  shift = std::clamp<int64_t>(shift, -earliest, INT_MAX / 2);
  // With material on tracks 2 to 5, the shift is kept between -2 and 10, so the bits shifted into
  // `targets` below stay within the sixteen tracks.
  trackShift = std::clamp(trackShift, -lowest, kTrackCount - 1 - highest);
  if (shift == 0 && trackShift == 0) {
    // Nothing moves after clamping, so only the pending offsets are cleared, without an edit.
    for (int t = 0; t < kTrackCount; ++t) {
      int cursor = 0;
      while (NoteRecord* note = m_Song.NextSelectedNote(t, &cursor)) note->m_DragTime = note->m_DragPitch = 0;
    }
    return;
  }

  const uint32_t targets = trackShift >= 0 ? (sources << trackShift) & kAllTracks : sources >> -trackShift;
  // Both the tracks left and the tracks entered are announced, so the listener sees each of them
  // before the change.
  Before(sources | targets, "Move Notes");
  // The copy must come before the deletion, since the clipboard is what carries the material to
  // its new place.
  CopySelection(m_Song, m_Clipboard, 0, false);
  // The points move with the notes: left in place they would be doubled.
  for (int t = 0; t < kTrackCount; ++t) {
    if (notes & Bit(t)) m_Song.DeleteSelectedNotes(t);
    if (points & Bit(t)) m_Song.DeleteSelectedControllers(t);
  }
  PasteTracks(m_Song, m_Clipboard, static_cast<int>(shift), trackShift, 0);
  Changed(sources | targets, sources | targets);
}

// ---- controller points

bool CSongEditor::SetControllerAt(int track, int param, int target, int tick, int value) {
  if (!CTrackSet::ValidTrack(track)) return false;
  Before(Bit(track), "Draw Controllers");
  // A null result means no point was set; the frame then closes with an empty mask.
  const bool set = m_Song.SetController(track, param, target, std::max(0, tick), value) != nullptr;
  Changed(set ? Bit(track) : 0, 0);
  return set;
}

bool CSongEditor::EraseControllerAt(int track, int param, int target, int tick) {
  // Negative ticks are refused because integer division would round a small one, such as -3, to
  // step 0 and find the point there.
  if (!CTrackSet::ValidTrack(track) || tick < 0) return false;
  // The lookup takes a position in steps while DeleteController takes ticks. Checking first keeps
  // an erase over empty space from opening an edit.
  if (!m_Song.FindController(track, param, target, tick / m_Song.m_Resolution)) return false;
  Before(Bit(track), "Erase Controllers");
  m_Song.DeleteController(track, param, target, tick);
  Changed(Bit(track), 0);
  return true;
}

void CSongEditor::DeleteControllers(int track) {
  if (!m_Song.HasControllers(track)) return;
  Before(Bit(track), "Delete Controllers");
  m_Song.DeleteControllers(track);
  Changed(Bit(track), 0);
}

// ---- quantize (a grid of 0 ticks, "no grid", leaves the notes where they are)

void CSongEditor::QuantizeNotes(int track) {
  const int grid = m_Transport.m_GridTicks;
  if (grid <= 0 || !HasSelectedNote(track)) return;
  Before(Bit(track), "Quantize Notes");
  m_Song.QuantizeSelected(track, grid);
  // The tracks also count as moved, since shifted notes may leave a sounding one without its
  // note-off.
  Changed(Bit(track), Bit(track));
}

void CSongEditor::QuantizeTrack(int track) {
  const int grid = m_Transport.m_GridTicks;
  if (grid <= 0 || m_Song.NoteCount(track) == 0) return;
  Before(Bit(track), "Quantize Track");
  m_Song.QuantizeTrack(track, grid);
  Changed(Bit(track), Bit(track));
}

void CSongEditor::QuantizeSong() {
  const int grid = m_Transport.m_GridTicks;
  uint32_t tracks = 0;
  for (int t = 0; t < kTrackCount; ++t)
    if (m_Song.NoteCount(t) > 0) tracks |= Bit(t);
  if (grid <= 0 || !tracks) return;
  Before(tracks, "Quantize Song");
  m_Song.QuantizeAll(grid);
  Changed(tracks, tracks);
}

// ---- song settings

int CSongEditor::SnapX(int x) const { return m_Transport.Snap(m_Transport.XToTicks(std::max(0, x)), SNAP_NEAREST); }

void CSongEditor::SetLoopStartHere() {
  const int position = m_Transport.m_Position;
  m_Transport.m_LoopStart = position;
  // Pushes the end along when the new start lies beyond it, so the loop never runs backward;
  // SetLoopEndHere does the same with the start.
  if (m_Transport.m_LoopEnd < position) m_Transport.m_LoopEnd = position;
}

void CSongEditor::SetLoopEndHere() {
  const int position = m_Transport.m_Position;
  m_Transport.m_LoopEnd = position;
  if (m_Transport.m_LoopStart > position) m_Transport.m_LoopStart = position;
}

void CSongEditor::SetZoomFromMenu(int zoom) {
  zoom = std::clamp(zoom, 1, kMaxMenuZoom);
  m_Transport.SetZoom(zoom);
  m_Transport.ApplySongEnd(m_Transport.m_SongEnd);
  m_MenuZoom = zoom;
}

int CSongEditor::SongFinishBars() const {
  const int bar = m_Transport.BarTicks();
  if (bar <= 0) return 1;
  const int end = m_Transport.m_SongEnd;
  // Counts started bars plus one, the inverse of SetSongFinishBars. With 1000-tick bars, an end of
  // 2500 gives 2 + 1 + 1 = 4; setting 4 puts the end at 3000, which again reads as 4.
  return end / bar + (end % bar ? 1 : 0) + 1;
}

void CSongEditor::SetSongFinishBars(int bars) {
  bars = std::clamp(bars, 1, kMaxSongFinishBars);
  // The finish bar is the one that begins at the song end, so bar 1 means an end at tick 0.
  m_Transport.ApplySongEnd(m_Transport.BarTicks() * (bars - 1));
}

#pragma once
#include <cstdint>

class CTrackSet;

// Copying selected notes and controller points from one track set to
// another: the song to the clipboard and back, or the song to itself through
// the clipboard when a selection moves. Copies are marked selected. Notes or
// points that find no memory are left out (and not marked).

// Clears dst and copies the selection of src into it, track for track. With
// rebase the copy starts at the grid line at or before the earliest selected
// note or point (a grid of 0 ticks or less takes no rounding), and that base
// tick is returned; without it times are kept and 0 is returned.
// The earliest start and the latest end (notes' ends, points' times) of what
// is selected in src, in ticks; false when nothing is.
bool SelectedSpan(const CTrackSet& src, int64_t* first, int64_t* end);
int CopySelection(const CTrackSet& src, CTrackSet& dst, int gridTicks, bool rebase);

// Adds the selected notes and points of src to dst, offsetTicks later: into
// track targetTrack - 1 when targetTrack is not 0, else each into its own
// track plus trackOffset. Notes that would start before 0 and anything that
// lands outside the 16 tracks are left out. Returns offsetTicks plus the
// latest end of what src held (note ends, point times).
int PasteTracks(CTrackSet& dst, const CTrackSet& src, int offsetTicks, int trackOffset, int targetTrack);

/*
 * Routes stylus presses, moves and lifts on the piano roll. A press is tested against the areas in
 * turn, and a keyboard or marker bar press also starts a drag. What must last between calls, such
 * as the kind of drag, the channel and the sounding note, lives in the caller's CStylusDrag, so
 * the same object has to be passed from press to lift.
 */
#include "app/PianoRollInput.h"

#include <algorithm>

#include "app/GridScrolling.h"
#include "app/MarkerBarDrag.h"
#include "app/NoteName.h"
#include "app/StylusDrag.h"
#include "app/Studio.h"
#include "audio/AudioLock.h"
#include "platform/ProgramGlobals.h"
#include "screens/GridHitAreas.h"
#include "screens/PianoRollScreen.h"
#include "sequencer/Transport.h"

namespace {
using Areas = CGridHitAreas;
constexpr int kKeyboardRight = 21;  // the strip takes 0 < x < 21
constexpr int kMarkerTop = 45, kMarkerBottom = 59;
constexpr int kLaneTop = 228;
constexpr int kAuditionVelocity = 32;
}  // namespace

bool CPianoRollInput::StylusDown(int x, int y, CStylusDrag& drag) {
  int pitch = 0, tick = 0;
  // A press on the grid is only claimed here: the pitch and tick are dropped and no drag starts.
  if (Areas::NoteGrid(x, y, false, m_Studio.m_TopPitch, g_Transport, &pitch, &tick)) return true;
  if (x > 0 && x < kKeyboardRight && y >= Areas::kKeyboardTop && y <= Areas::kKeyboardBottom) {
    StartAudition(y, drag);
    return true;
  }
  if (x <= Areas::kNoteLeft || x >= CGridScrolling::kRightEdge) return false;
  if (y >= kMarkerTop && y <= kMarkerBottom) {
    CMarkerBarDrag::Press(x, CPianoRollScreen::kRulerX, drag);
    return true;
  }
  return y >= kLaneTop && y <= Areas::kLaneBottom;
}

void CPianoRollInput::StylusMove(int x, int y, CStylusDrag& drag) {
  switch (drag.m_Kind) {
    case DragKind::Audition: {
      // Clamping y keeps the edge key sounding when the stylus slides past the strip; x is not
      // checked during an audition.
      const int note = Areas::KeyboardPitch(std::clamp(y, Areas::kKeyboardTop, Areas::kKeyboardBottom),
                                            m_Studio.m_TopPitch);
      if (note != drag.m_Note) Sound(note, drag);
      break;
    }
    case DragKind::Scrub:
    case DragKind::Marker:
      CGridScrolling::FollowStylus(x, Areas::kNoteLeft);
      CMarkerBarDrag::Move(x, CPianoRollScreen::kRulerX, drag);
      break;
    default: break;
  }
}

void CPianoRollInput::StylusUp(CStylusDrag& drag) {
  // Release needs the drag's channel and note, so it comes before the reset.
  if (drag.m_Kind == DragKind::Audition) Release(drag);
  drag.Reset();
}

// A channel without an instrument has nothing to audition.
void CPianoRollInput::StartAudition(int y, CStylusDrag& drag) {
  const int note = Areas::KeyboardPitch(y, m_Studio.m_TopPitch);
  if (note < 0 || !m_Studio.GetInstrumentObject(g_CurrentChannel)) return;
  drag.Reset();
  drag.m_Kind = DragKind::Audition;
  // Kept for the whole drag, so the note off reaches the channel that got the note on even if the
  // current channel changes.
  drag.m_Channel = g_CurrentChannel;
  Sound(note, drag);
}

void CPianoRollInput::Sound(int note, CStylusDrag& drag) {
  // The old note ends first, so a drag holds at most one note and a pitch outside 0..127 leaves
  // silence.
  Release(drag);
  if (note < 0 || note > 127) return;
  CInstrument* instrument = m_Studio.GetInstrumentObject(drag.m_Channel);
  if (!instrument) return;
  ShowNoteName(note);
  CLockGuard lock(g_AudioLock);
  instrument->NoteOn(note, kAuditionVelocity);
  drag.m_Note = note;
}

void CPianoRollInput::Release(CStylusDrag& drag) {
  if (drag.m_Note < 0) return;
  if (CInstrument* instrument = m_Studio.GetInstrumentObject(drag.m_Channel)) {
    CLockGuard lock(g_AudioLock);
    instrument->NoteOff(drag.m_Note, nullptr);
  }
  // Cleared even when the instrument is gone, so a later call does not release the note twice.
  drag.m_Note = -1;
}

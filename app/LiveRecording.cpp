/*
 * Carries live notes from g_LiveInput's queue into g_LiveTake and from there into the song. While
 * armed, each Update drains the queue through Gather, and EndTake commits once playback has
 * stopped. Gather has to come before EndTake, or the last notes played would miss the take.
 */
#include "app/LiveRecording.h"

#include "app/Studio.h"
#include "platform/ProgramGlobals.h"
#include "sequencer/LiveInput.h"
#include "sequencer/Sequencer.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"

// A take is an edit of the song like any other.
bool CommitRecordedNotes(const std::vector<RecordedNote>& notes, bool quantize) {
  return g_Studio.m_SongEditor.AddRecordedNotes(notes, quantize);
}

void CLiveRecording::SetArmed(bool on) {
  if (on == m_Armed) return;
  if (!on) {
    Gather();
    EndTake();
  }
  m_Armed = on;
  g_LiveInput.SetRecording(on);
}

void CLiveRecording::Reset() {
  m_Armed = false;
  m_Quantize = false;
  g_LiveInput.SetRecording(false);
  g_LiveInput.SetPerChannel(false);  // a new start plays omni
  PlayedNote ignored;
  // Empties the queue, so that notes played before the reset cannot join the next take.
  while (g_LiveInput.TakePlayed(&ignored)) {
  }
  g_LiveTake.Clear();
}

void CLiveRecording::Update() {
  g_LiveInput.SetCurrentChannel(g_CurrentChannel);
  if (!m_Armed) return;
  Gather();
  if (g_Transport.GetState() != TRANSPORT_PLAYING && !g_LiveTake.Empty()) EndTake();
}

void CLiveRecording::Gather() {
  g_LiveTake.SetLoop(g_Transport.LoopActive() ? static_cast<int>(g_Transport.m_LoopStart) : 0,
                     g_Transport.LoopActive() ? static_cast<int>(g_Transport.m_LoopEnd) : 0);
  PlayedNote played;
  while (g_LiveInput.TakePlayed(&played)) {
    g_LiveTake.Take(played);
    if (played.playing) m_LastPosition = played.tick;
  }
  // Once stopped, the position is no longer read: m_LastPosition stays where playback last was,
  // and EndTake closes keys still held there.
  if (g_Transport.GetState() != TRANSPORT_PLAYING) return;
  m_LastPosition = g_Transport.HeardPosition();  // where the notes were played against
  g_LiveTake.Follow(m_LastPosition);
}

void CLiveRecording::EndTake() {
  g_LiveTake.CloseOpen(m_LastPosition);
  CommitRecordedNotes(g_LiveTake.TakeNotes(), m_Quantize);
}

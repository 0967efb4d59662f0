#include "app/LiveRecording.h"

#include "platform/ProgramGlobals.h"
#include "sequencer/LiveInput.h"
#include "sequencer/Sequencer.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"

bool CommitRecordedNotes(const std::vector<RecordedNote>& notes, bool quantize) {
  if (notes.empty()) return true;
  bool complete = true;
  bool touched[kTrackCount] = {};
  for (const RecordedNote& note : notes) {
    const int start = quantize ? g_Transport.Snap(note.start, SNAP_NEAREST) : note.start;
    if (!midi.AddNote(note.track, note.pitch, start, start + note.length, note.velocity)) {
      complete = false;
      continue;
    }
    touched[note.track] = true;
  }
  for (int track = 0; track < kTrackCount; ++track)
    if (touched[track]) midi.SortNotes(track);
  RebuildPlayList();
  return complete;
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
  if (g_Transport.GetState() != TRANSPORT_PLAYING) return;
  m_LastPosition = g_Transport.m_Position;
  g_LiveTake.Follow(m_LastPosition);
}

void CLiveRecording::EndTake() {
  g_LiveTake.CloseOpen(m_LastPosition);
  CommitRecordedNotes(g_LiveTake.TakeNotes(), m_Quantize);
}

#include "sequencer/LiveRecorder.h"

#include <algorithm>
#include <cstring>

CLiveRecorder g_LiveTake;

void CLiveRecorder::Clear() {
  m_Notes.clear();
  std::memset(m_Open, 0, sizeof m_Open);
}

std::vector<RecordedNote> CLiveRecorder::TakeNotes() {
  std::vector<RecordedNote> notes;
  notes.swap(m_Notes);
  std::memset(m_Open, 0, sizeof m_Open);
  return notes;
}

int CLiveRecorder::LengthTo(const RecordedNote& note, int tick) const {
  // A release before the start came after the loop jumped back: the note
  // lasted to the loop's end.
  if (tick < note.start) tick = m_LoopEnd > note.start ? m_LoopEnd : note.start;
  return tick - note.start;
}

void CLiveRecorder::Close(RecordedNote& note, int tick) {
  note.length = LengthTo(note, tick);
  note.open = false;
}

void CLiveRecorder::Take(const PlayedNote& played) {
  if (played.channel >= kTracks || played.note >= kNotes) return;
  int& open = m_Open[played.channel][played.note];
  if (open != 0) {
    // A release, or a key struck again while its note is open: that note ends here.
    Close(m_Notes[open - 1], played.tick);
    open = 0;
  }
  if (played.velocity == 0 || !played.playing) return;
  RecordedNote note;
  note.track = played.channel;
  note.pitch = played.note;
  note.velocity = played.velocity;
  note.start = played.tick;
  note.open = true;
  m_Notes.push_back(note);
  open = static_cast<int>(m_Notes.size());
}

void CLiveRecorder::Follow(int position) {
  for (RecordedNote& note : m_Notes)
    if (note.open) note.length = LengthTo(note, position);
}

void CLiveRecorder::CloseOpen(int position) {
  for (RecordedNote& note : m_Notes)
    if (note.open) Close(note, position);
  std::memset(m_Open, 0, sizeof m_Open);
}

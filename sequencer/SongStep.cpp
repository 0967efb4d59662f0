#include "sequencer/SongStep.h"

#include "sequencer/Sequencer.h"
#include "sequencer/Transport.h"

CSongStep::CSongStep(std::string name, std::vector<CTrackDelta> deltas, const SongSettings& before,
                     const SongSettings& after)
    : CEditStep(std::move(name)), m_Deltas(std::move(deltas)), m_HasSettings(before != after) {
  if (!m_HasSettings) return;
  m_Before = before;
  m_After = after;
}

bool CSongStep::Undo(EditTarget& target) { return Apply(target, true); }

bool CSongStep::Redo(EditTarget& target) { return Apply(target, false); }

bool CSongStep::Apply(EditTarget& target, bool undo) {
  bool ok = true;
  uint32_t tracks = 0;
  for (CTrackDelta& delta : m_Deltas) {
    ok = (undo ? delta.Undo(target.song) : delta.Redo(target.song)) && ok;
    tracks |= 1u << delta.Track();
  }
  const int tempo = target.transport.m_Tempo;
  const SongSettings& settings = undo ? m_Before : m_After;
  if (m_HasSettings) ApplySongSettings(settings, target.transport, target.song, target.clipboard);
  const bool playing = target.transport.GetState() == TRANSPORT_PLAYING;
  target.sequencer.RebuildPlayList(target.song, playing ? tracks : 0);
  if (!m_HasSettings) return ok;
  // The rebuild lengthens a song that ends before its last note; the step
  // puts back the end it had.
  target.transport.ApplySongEnd(settings.songEnd);
  // The list's times and the running clock are both in ticks of the old tempo.
  if (tempo != target.transport.m_Tempo) target.transport.JumpTo(target.transport.m_Position);
  return ok;
}

size_t CSongStep::Bytes() const {
  size_t bytes = sizeof *this + Name().capacity() + m_Deltas.capacity() * sizeof(CTrackDelta);
  for (const CTrackDelta& delta : m_Deltas) bytes += delta.Bytes() - sizeof delta;
  if (m_HasSettings) bytes += m_Before.Bytes() + m_After.Bytes() - 2 * sizeof m_Before;
  return bytes;
}

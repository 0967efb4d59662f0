/*
 * Snapshots the tempo, metre, markers and track names, compares two snapshots, and puts one back
 * through the setters of the transport and track set. Restoring compares field by field, so
 * settings that already match are mostly left alone; the loop is set each time.
 */
#include "sequencer/SongSettings.h"

#include "sequencer/Transport.h"

SongSettings SongSettings::Capture(const CTransport& transport, const CTrackSet& song) {
  SongSettings settings;
  settings.tempo = transport.m_Tempo;
  settings.beatsPerBar = transport.m_BeatsPerBar;
  settings.stepsPerBeat = transport.m_StepsPerBeat;
  settings.songEnd = transport.m_SongEnd;
  settings.loopStart = transport.m_LoopStart;
  settings.loopEnd = transport.m_LoopEnd;
  for (int t = 0; t < kTrackCount; ++t) {
    const char* name = song.TrackName(t);
    // A null name and an empty one are kept apart, so restoring can clear a name back to null.
    settings.named[t] = name != nullptr;
    if (name) settings.names[t] = name;
  }
  return settings;
}

bool SongSettings::operator==(const SongSettings& other) const {
  if (tempo != other.tempo || beatsPerBar != other.beatsPerBar || stepsPerBeat != other.stepsPerBeat ||
      songEnd != other.songEnd || loopStart != other.loopStart || loopEnd != other.loopEnd)
    return false;
  for (int t = 0; t < kTrackCount; ++t)
    if (named[t] != other.named[t] || names[t] != other.names[t]) return false;
  return true;
}

size_t SongSettings::Bytes() const {
  size_t bytes = sizeof *this;
  for (const std::string& name : names) bytes += name.capacity();
  return bytes;
}

void ApplySongSettings(const SongSettings& settings, CTransport& transport, CTrackSet& song, CTrackSet& clipboard) {
  // Tempo comes first: SetTempo runs before m_TicksPerStep is read for both track sets, and the
  // end and loop below are in ticks of the snapshot's own tempo.
  if (transport.m_Tempo != settings.tempo) {
    transport.SetTempo(settings.tempo);
    song.SetResolution(transport.m_TicksPerStep);
    clipboard.SetResolution(transport.m_TicksPerStep);
  }
  if (transport.m_BeatsPerBar != settings.beatsPerBar || transport.m_StepsPerBeat != settings.stepsPerBeat) {
    transport.SetBeatsPerBar(settings.beatsPerBar);
    transport.SetStepsPerBeat(settings.stepsPerBeat);
    // The grid's ticks follow the bar, as when the metre is picked.
    transport.SetGrid(transport.m_GridType);
  }
  if (transport.m_SongEnd != settings.songEnd) transport.ApplySongEnd(settings.songEnd);
  transport.SetLoop(settings.loopStart, settings.loopEnd);
  for (int t = 0; t < kTrackCount; ++t) {
    const char* name = song.TrackName(t);
    // An unnamed track matches only a null pointer; an empty string there still gets replaced by
    // null.
    const bool same = settings.named[t] ? (name && settings.names[t] == name) : !name;
    if (!same) song.SetTrackName(t, settings.named[t] ? settings.names[t].c_str() : nullptr);
  }
}

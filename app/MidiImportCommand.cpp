#include "app/MidiImportCommand.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/GeneralMidiPatch.h"
#include "audio/AudioLock.h"
#include "instruments/Instrument.h"
#include "instruments/PolySynth.h"
#include "platform/FileKind.h"
#include "platform/FileLocations.h"
#include "platform/ProgramGlobals.h"
#include "sequencer/MidiImport.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"

namespace {

constexpr int kDrumChannel = 9;          // MIDI channel 10
constexpr long kMaxPatchBytes = 1 << 20;  // far above any instrument body

int InstrumentFor(int channel, int mode) {
  return mode == MIDI_IMPORT_BY_CHANNEL && channel == kDrumChannel ? INSTRUMENT_DRUMKIT
                                                                   : INSTRUMENT_POLYSYNTH;
}

// True when a note starts before an earlier one has ended: a chord, or legato.
bool HasOverlappingNotes(const CTrackSet& song, int track) {
  int64_t latestEnd = 0;
  for (int i = 0; i < song.NoteCount(track); ++i) {
    const NoteRecord* note = song.Note(track, i);
    if (note->m_Start < latestEnd) return true;
    latestEnd = std::max<int64_t>(latestEnd, static_cast<int64_t>(note->m_Start) + note->m_Length);
  }
  return false;
}

bool ReadPatchFile(const std::string& path, std::vector<uint8_t>* data) {
  FILE* file = OpenRegularFile(path.c_str());
  if (!file) return false;
  bool ok = fseek(file, 0, SEEK_END) == 0;
  const long size = ok ? ftell(file) : -1;
  ok = ok && size > 0 && size <= kMaxPatchBytes && fseek(file, 0, SEEK_SET) == 0;
  if (ok) {
    data->resize(static_cast<size_t>(size));
    ok = fread(data->data(), 1, data->size(), file) == data->size();
  }
  fclose(file);
  return ok;
}

// A bundled patch from the patches folder; a missing or broken one leaves the
// instrument with its defaults.
bool LoadBundledPatch(CInstrument* instrument, const char* name) {
  std::vector<uint8_t> data;
  if (!instrument || !ReadPatchFile(CurrentFileLocations().bundledPatches + "/" + name, &data)) return false;
  // Read from memory, so that the lock never waits on the disk.
  FILE* body = fmemopen(data.data(), data.size(), "rb");
  if (!body) return false;
  bool loaded;
  {
    CLockGuard lock(g_AudioLock);
    loaded = instrument->Load(body);
  }
  fclose(body);
  return loaded;
}

// The channel's instrument as the file's General MIDI program asks for it,
// with the file's opening volume and pan; returns the instrument type.
int SetUpGeneralMidiChannel(CMidiImportHost& host, CTrackSet& song, int channel,
                            const MidiChannelSound& sound) {
  const char* name = kGeneralMidiDrumsName;
  int type = INSTRUMENT_DRUMKIT;
  if (channel == kDrumChannel) {
    host.SetInstrumentType(channel, type);
  } else {
    const GeneralMidiPatch& patch = GeneralMidiPatchFor(sound.program);
    name = patch.family;
    type = patch.instrumentType;
    if (host.SetInstrumentType(channel, type)) LoadBundledPatch(host.GetInstrument(channel), patch.file);
  }
  host.SetMix(channel, MidiVolumeToStrip(sound.volume >= 0 ? sound.volume : MIDI_DEFAULT_VOLUME),
              MidiPanToStrip(sound.pan >= 0 ? sound.pan : MIDI_CENTRE_PAN));
  if (!song.TrackName(channel)) song.SetTrackName(channel, name);
  return type;
}

bool IsSynthesizer(int type) {
  return type == INSTRUMENT_POLYSYNTH || type == INSTRUMENT_SAMPLER || type == INSTRUMENT_PADSYNTH;
}

}  // namespace

bool RunMidiImport(CMidiImportHost& host, const char* path, int mode, CTrackSet& song,
                   CTrackSet* clipboard, CTransport& transport) {
  host.ShowStatusNow("Importing MIDI", kImportingStatusMs);
  song.ClearAll();
  host.ResetMixer();
  transport.SetBeatsPerBar(CTransport::kDefaultBeatsPerBar);
  transport.SetLoopMode(false);
  transport.SetLoop(0, 0);
  MidiImportSound sound;
  const bool read = ImportMidi(path, mode, song, clipboard, transport, &sound) == 0;
  host.RebuildPlayList();
  transport.ReturnToZero();
  for (int channel = 0; channel < kTrackCount; ++channel) {
    host.RemoveInstrument(channel);
    if (song.NoteCount(channel) == 0) continue;
    int type = InstrumentFor(channel, mode);
    // By track, a track played on channel 10 is a drum part: the kit takes it
    // back (as exported, its notes are the kit's own pitches).
    if (mode == MIDI_IMPORT_BY_TRACK && sound.drumTrack[channel]) type = INSTRUMENT_DRUMKIT;
    if (mode == MIDI_IMPORT_GENERAL_MIDI)
      type = SetUpGeneralMidiChannel(host, song, channel, sound.channel[channel]);
    else
      host.SetInstrumentType(channel, type);
    // Six voices instead of one, so that chords keep all their notes.
    CInstrument* instrument = host.GetInstrument(channel);
    if (instrument && IsSynthesizer(type) && HasOverlappingNotes(song, channel))
      static_cast<CPolySynth*>(instrument)->SetPolyMode(SYNTH_VOICES);
  }
  host.ShowTrackScreen();
  if (read)
    host.ShowStatus("Import Complete", kImportCompleteStatusMs);
  else
    host.ShowStatus("Import Error", kImportErrorStatusMs);
  return read;
}

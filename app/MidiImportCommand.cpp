#include "app/MidiImportCommand.h"

#include "instruments/Instrument.h"
#include "sequencer/MidiImport.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"

namespace {

constexpr int kDrumChannel = 9;  // MIDI channel 10

int InstrumentFor(int channel, int mode) {
  return mode == MIDI_IMPORT_BY_CHANNEL && channel == kDrumChannel ? INSTRUMENT_DRUMKIT
                                                                   : INSTRUMENT_POLYSYNTH;
}

}  // namespace

bool RunMidiImport(CMidiImportHost& host, const char* path, int mode, CTrackSet& song,
                   CTrackSet* clipboard, CTransport& transport) {
  host.ShowStatusNow("Importing MIDI", kImportingStatusMs);
  song.ClearAll();
  host.ClearMutesAndSolo();
  const bool read = ImportMidi(path, mode, song, clipboard, transport) == 0;
  host.RebuildPlayList();
  transport.ReturnToZero();
  for (int channel = 0; channel < kTrackCount; ++channel) {
    host.RemoveInstrument(channel);
    if (song.NoteCount(channel) > 0) host.SetInstrumentType(channel, InstrumentFor(channel, mode));
  }
  host.ShowTrackScreen();
  if (read)
    host.ShowStatus("Import Complete", kImportCompleteStatusMs);
  else
    host.ShowStatus("Import Error", kImportErrorStatusMs);
  return read;
}

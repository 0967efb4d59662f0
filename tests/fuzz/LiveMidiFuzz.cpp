// Bytes from a MIDI port come from outside: any stream, split into the
// studio's sources and played into real synthesizers, must stay in bounds,
// leave no note sounding once the keys and pedals are up, and never make an
// instrument play a velocity beyond its range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "instruments/PolySynth.h"
#include "sequencer/LiveInput.h"
#include "sequencer/SequencerTargets.h"
#include "sequencer/Transport.h"

namespace {
class CheckingSynth : public CPolySynth {
public:
  int NoteOn(int note, int velocity) override {
    if (note < 0 || note > 127 || velocity < 1 || velocity > 64) abort();
    return CPolySynth::NoteOn(note, velocity);
  }
};

class FuzzTargets : public CSequencerTargets {
public:
  FuzzTargets() {
    for (CheckingSynth& synth : m_Synths) synth.SetSampleRate(22050);
  }
  CInstrument* GetInstrument(int channel) override {
    if (channel < 0 || channel >= 16) abort();
    return channel < 4 ? &m_Synths[channel] : nullptr;
  }
  CPageOwner* GetStrip(int) override { return nullptr; }
  CEffect* GetEffect(int, int) override { return nullptr; }
  void MetronomeClick(bool) override {}
  void NotifyEffects(int) override {}
  void ReleaseAllNotes() override {}

private:
  CheckingSynth m_Synths[4];
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzTargets targets;
  CLiveInput live;
  CMidiStreamParser parsers[2];
  CTransport transport;
  live.SetRecording(true);
  // The first byte sets the mode and the current channel; the rest alternate
  // between two sources in runs.
  if (size == 0) return 0;
  live.SetPerChannel(data[0] & 0x80);
  live.SetCurrentChannel(data[0] & 0x0F);
  bool sounding[16][128] = {};
  auto drain = [&] {
    live.Drain(&targets, transport);
    PlayedNote played;
    while (live.TakePlayed(&played)) {
      if (played.channel >= 16 || played.note >= 128 || played.velocity > 64) abort();
      sounding[played.channel][played.note] = played.velocity > 0;
    }
  };
  for (size_t i = 1; i < size; ++i) {
    parsers[(i / 7) % 2].FeedAll(&data[i], 1, [&](const MidiMessage& m) { live.PostMidi(m); });
    if (i % 64 == 0) drain();
  }
  // Every pedal up and every channel silenced: the last the recorder hears of
  // every note is its release.
  for (int channel = 0; channel < 16; ++channel) {
    live.PostMidi({static_cast<uint8_t>(0xB0 | channel), 64, 0});
    live.PostMidi({static_cast<uint8_t>(0xB0 | channel), 123, 0});
  }
  drain();
  for (auto& channel : sounding)
    for (bool note : channel)
      if (note) abort();
  return 0;
}

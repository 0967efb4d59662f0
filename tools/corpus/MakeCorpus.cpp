// Builds the songs the renderer's byte-for-byte checks play: between them
// they use every instrument, every effect, the bundled patches, the shared
// noise and random LFO, FM, glide, resonance, controller lanes, every pan and
// a mix loud enough to saturate. Built through the studio's own classes and
// saved by SaveSong, the same on every run.
//
//   quavrion_corpus ROOT OUT   (ROOT holds patches/ and the fixture WAV; writes OUT/*.song)
#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "app/ChannelSlotTable.h"
#include "app/Studio.h"
#include "audio/AudioEngine.h"
#include "audio/Settings.h"
#include "effects/Effect.h"
#include "instruments/PolySynth.h"
#include "instruments/Random15.h"
#include "instruments/Sampler.h"
#include "platform/ProgramGlobals.h"
#include "platform/WaveOut.h"
#include "sequencer/SongFile.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"
#include "ui/Widget.h"

namespace {

constexpr int kRate = 44100;
constexpr int kTempo = 120;
constexpr int kStepsPerBar = 32;
constexpr int kChannels = CAudioEngine::kMaxChannels;
constexpr int SYNTH_CUTOFF = 30;   // synthesizer page id
constexpr int STRIP_PAN = 2;       // strip page ids
constexpr int STRIP_LEVEL_SLOT0 = 3;

int Ticks(int steps) { return steps * g_Transport.m_TicksPerStep; }

void Note(int track, int pitch, int startStep, int lengthSteps, int velocity) {
  midi.AddNote(track, pitch, Ticks(startStep), Ticks(startStep + lengthSteps), velocity);
}

void NewSong(CChannelSlotTable& slots) {
  slots.RemoveAllInstruments();
  slots.RemoveAllEffects();
  midi.ClearAll();
  g_Transport.SetTempo(kTempo);
  midi.SetResolution(g_Transport.m_TicksPerStep);
  g_Engine.SetMasterVolume(CAudioEngine::kDefaultMasterVolume);
  for (int c = 0; c < kChannels; ++c) {
    g_Engine.GetStrip(c)->SetVolume(CChannelStrip::kDefaultVolume);
    g_Engine.GetStrip(c)->SetPan(0);
  }
}

bool SaveSongFile(CChannelSlotTable& slots, const std::string& path) {
  CSongFile song(midi, &clipboard, g_Transport, g_Engine, slots, nullptr);
  bool ok = song.SaveSong(path.c_str(), SAVE_ALL);
  std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
  return ok;
}

// Sets a page parameter the way a knob or button would.
void Param(CPageOwner* owner, int id, float value) {
  if (!owner) return;
  CWidget widget(id, 0, value);
  owner->HandleEvent(&widget);
}

CPolySynth* Synth(CChannelSlotTable& slots, int channel, int type = INSTRUMENT_POLYSYNTH) {
  slots.SetInstrumentType(channel, type);
  return static_cast<CPolySynth*>(slots.m_Instruments[channel]);
}

CEffect* AddEffect(CChannelSlotTable& slots, int channel, int slot, int type, int level) {
  slots.SetEffect(channel, slot, type);
  g_Engine.GetStrip(channel)->SetEffectLevel(slot, level);
  return slots.m_Effects[channel][slot];
}

void Basic(CPolySynth& s, int wave1, int wave2, double transpose2, int poly) {
  s.SetWaveform(0, wave1);
  s.SetWaveform(1, wave2);
  s.SetOscTranspose(1, transpose2);
  s.SetLevels(40, 24, 0);
  s.SetPolyMode(poly);
  s.SetAmpEnvelope(0.005, 0.2, 0.7, 0.15, true);
}

// A chord a bar, an arpeggio over it and a bass line: several voices at once
// on the poly channels, steady retriggers on the mono ones.
void WriteMusic(int track, int bars, int transpose, int velocity) {
  const int chords[4][3] = {{57, 60, 64}, {57, 60, 65}, {55, 60, 64}, {55, 59, 62}};
  for (int bar = 0; bar < bars; ++bar) {
    const int at = bar * kStepsPerBar;
    for (int i = 0; i < 3; ++i) Note(track, chords[bar % 4][i] + transpose, at, 28, velocity);
    for (int i = 0; i < 8; ++i) Note(track, chords[(bar + i) % 4][i % 3] + transpose + 12, at + i * 4, 3, velocity - 10);
  }
}

// Every effect type in every slot position, on every instrument type.
bool MakeEffectsSong(CChannelSlotTable& slots, const std::string& out) {
  NewSong(slots);
  const int types[4] = {INSTRUMENT_POLYSYNTH, INSTRUMENT_DRUMKIT, INSTRUMENT_PADSYNTH, INSTRUMENT_SAMPLER};
  for (int c = 0; c < kChannels; ++c) {
    // One drum kit: its samples make the song file large.
    const int type = c == 1 || c % 4 != 1 ? types[c % 4] : INSTRUMENT_SAMPLER;
    slots.SetInstrumentType(c, type);
    CInstrument* instrument = slots.m_Instruments[c];
    if (type == INSTRUMENT_POLYSYNTH) {
      auto& s = *static_cast<CPolySynth*>(instrument);
      Basic(s, WAVEFORM_SAW + (c / 4) % 2, WAVEFORM_TRIANGLE, 7.0 + c, c % 8 == 0 ? 0 : 1);
      s.SetFilterEnvelope(0.01, 0.3, 0.4, 0.3, true);
      s.SetCutoff(800 + 300 * c);
      s.SetResonance(20 * c);
    } else if (type == INSTRUMENT_SAMPLER) {
      auto& s = *static_cast<CSampler*>(instrument);
      s.LoadSample((std::string(g_ProgramDir) + "/sample.wav").c_str());
      s.SetAmpEnvelope(0.0, 0.3, 0.8, 0.2, true);
      s.SetFilterEnvelope(0.0, 0.2, 0.5, 0.2, c % 8 == 3);
      s.SetPolyMode(1);
    } else if (type == INSTRUMENT_PADSYNTH) {
      Param(instrument, 1, 0.0f);  // the page's first control, as a user would touch it
    }
    for (int slot = 0; slot < CChannelStrip::kSlots; ++slot) {
      const int effect = 1 + (c + slot * 3) % 8;
      CEffect* e = AddEffect(slots, c, slot, effect, 20 + 12 * slot + c);
      if (effect == EFFECT_REVERB2) {
        Param(e, 1, 40.0f + c);
        Param(e, 3, 0.6f);
      } else if (effect == EFFECT_GAPPER) {
        Param(e, 1, 6.0f);
        Param(e, 7 + c % 4, 1.0f);  // a pattern
        Param(e, 3 + c % 3, 1.0f);  // a waveform
      } else if (effect == EFFECT_FILTER) {
        Param(e, 2, 1000.0f + 500 * c);
      }
    }
    CChannelStrip* strip = g_Engine.GetStrip(c);
    strip->SetVolume(30 + 2 * c);
    strip->SetPan(c * 16 - 128);
    if (c % 5 == 4) strip->SetEffectEnabled(1, false);
    WriteMusic(c, 4, (c % 3) * 5 - 12, 90 + c);
  }
  // Lanes for an instrument, a pan and an effect level.
  for (int step = 0; step <= 4 * kStepsPerBar; step += 8) {
    midi.SetController(0, SYNTH_CUTOFF, TARGET_INSTRUMENT, Ticks(step), 10 + step / 4);
    midi.SetController(5, STRIP_PAN, TARGET_STRIP, Ticks(step), step % 64);
    midi.SetController(6, STRIP_LEVEL_SLOT0, TARGET_STRIP, Ticks(step), 64 - step / 4);
  }
  g_Engine.SetMasterVolume(40);
  return SaveSongFile(slots, out + "/effects.song");
}

// The synthesizer's own paths: noise, the random LFO and the other shapes,
// FM, glide, heavy resonance, the filter off and on, mono and poly.
bool MakeSynthSong(CChannelSlotTable& slots, const std::string& out) {
  NewSong(slots);
  for (int c = 0; c < kChannels; ++c) {
    CPolySynth& s = *Synth(slots, c);
    Basic(s, 1 + c % 4, 1 + (c + 1) % 4, (c % 3) * 0.07 - 5.0, c % 4 == 1 ? 0 : 1);
    s.SetLevels(36 + c, 20 + c, c % 3 == 0 ? 8 + c : 0);
    s.SetFilterEnvelope(0.02 * (c % 3), 0.2, 0.3 + 0.04 * c, 0.2, c % 2 == 0);
    s.SetCutoff(300 + 900 * c);
    s.SetResonance(c * 16);
    const int shapes[4] = {LFO_SINE, LFO_SQUARE, LFO_RAMP, LFO_RANDOM};
    if (c % 2 == 1) s.SetLfo(shapes[(c / 2) % 4], 2.0 + c, c % 4 * 8, 10, 30, 40, true);
    if (c % 4 == 2) {
      s.SetWaveform(FM_SLOT, WAVEFORM_SINE);
      s.m_Level[FM_SLOT] = 20 + c;
    }
    if (c % 5 == 3) s.SetPortamento(6);
    CChannelStrip* strip = g_Engine.GetStrip(c);
    strip->SetVolume(24 + 2 * c);
    strip->SetPan(c % 3 == 0 ? 0 : c * 15 - 120);
    WriteMusic(c, 4, (c % 4) * 3 - 12, 80 + 2 * c);
  }
  g_Engine.SetMasterVolume(36);
  return SaveSongFile(slots, out + "/synth.song");
}

// Every channel at full volume with six-note chords: the sum saturates.
bool MakeLoudSong(CChannelSlotTable& slots, const std::string& out) {
  NewSong(slots);
  for (int c = 0; c < kChannels; ++c) {
    CPolySynth& s = *Synth(slots, c);
    Basic(s, WAVEFORM_SAW, WAVEFORM_SQUARE, 12.0, 1);
    s.SetLevels(64, 64, 0);
    s.SetFilterEnvelope(0.0, 0.5, 0.8, 0.3, c % 2 == 0);
    s.SetCutoff(20000);
    s.SetResonance(200);
    if (c % 4 == 0) AddEffect(slots, c, 0, EFFECT_REVERB, 64);
    if (c % 4 == 1) AddEffect(slots, c, 0, EFFECT_REVERB2, 64);
    if (c % 4 == 2) AddEffect(slots, c, 0, EFFECT_CHORUS, 64);
    CChannelStrip* strip = g_Engine.GetStrip(c);
    strip->SetVolume(64);
    strip->SetPan(c % 2 ? 127 : -128);
    for (int bar = 0; bar < 2; ++bar)
      for (int k = 0; k < 6; ++k) Note(c, 40 + c + 5 * k, bar * kStepsPerBar, 30, 127);
  }
  g_Engine.SetMasterVolume(64);
  return SaveSongFile(slots, out + "/loud.song");
}

// The bundled patches, one a channel, with the default drum kit.
bool MakePatchSong(CChannelSlotTable& slots, const std::string& out) {
  NewSong(slots);
  const char* patches[] = {"bass.poly", "bell.poly", "brass.poly", "lead.poly", "glass.pad", "warm.pad"};
  const int types[] = {INSTRUMENT_POLYSYNTH, INSTRUMENT_POLYSYNTH, INSTRUMENT_POLYSYNTH,
                       INSTRUMENT_POLYSYNTH, INSTRUMENT_PADSYNTH, INSTRUMENT_PADSYNTH};
  bool ok = true;
  for (int c = 0; c < 6; ++c) {
    slots.SetInstrumentType(c, types[c]);
    const std::string path = std::string(g_ProgramDir) + "/patches/" + patches[c];
    FILE* file = fopen(path.c_str(), "rb");
    ok = file && slots.m_Instruments[c]->Load(file) && ok;
    if (file) fclose(file);
    g_Engine.GetStrip(c)->SetPan(c * 40 - 100);
    WriteMusic(c, 4, c * 2 - 12, 100);
  }
  slots.SetInstrumentType(6, INSTRUMENT_DRUMKIT);
  for (int bar = 0; bar < 4; ++bar)
    for (int i = 0; i < 8; ++i) Note(6, 35 + (i * 5 + bar) % 12, bar * kStepsPerBar + i * 4, 2, 110);
  if (!ok) std::printf("FAILED to load the bundled patches from %s/patches\n", g_ProgramDir);
  return SaveSongFile(slots, out + "/patches.song") && ok;
}

bool IsFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: quavrion_corpus ROOT OUT (ROOT holds patches/ and sample.wav)\n");
    return 2;
  }
  const std::string out = argv[2];
  if (!IsFolder(out)) {
    std::fprintf(stderr, "quavrion_corpus: %s is not a folder\n", out.c_str());
    return 1;
  }
  std::snprintf(g_ProgramDir, sizeof g_ProgramDir, "%s", argv[1]);
  g_Settings.m_SampleRate.store(kRate);
  g_Random15.Seed(CRandom15::DEFAULT_SEED);
  SelectWaveOutBackend(WaveOutBackend::NullRealTime);
  if (!g_Engine.Start(kRate, true, kChannels)) {
    std::fprintf(stderr, "quavrion_corpus: the audio engine did not start\n");
    return 1;
  }
  g_Transport.ApplyStartupDefaults();
  bool ok = midi.AllocateTracks(g_Transport.m_TicksPerStep) && clipboard.AllocateTracks(g_Transport.m_TicksPerStep);
  CChannelSlotTable slots;
  ok = ok && MakeEffectsSong(slots, out);
  ok = MakeSynthSong(slots, out) && ok;
  ok = MakeLoudSong(slots, out) && ok;
  ok = MakePatchSong(slots, out) && ok;
  slots.RemoveAllInstruments();
  slots.RemoveAllEffects();
  g_Engine.Stop();
  return ok ? 0 : 1;
}

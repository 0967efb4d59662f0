// Builds the demo songs and patches the program ships with, through the
// studio's own classes: the channel slot table makes the instruments and
// effects, the song is written into `midi` and the mixer, and the song file
// and patch files are saved by SaveSong and the instruments' Save.
//
//   quavrion_demo ROOT   (ROOT holds patches/gm.drumkit; writes ROOT/songs and ROOT/patches)
//
// The output is the same on every run.
#include <cmath>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "app/ChannelSlotTable.h"
#include "app/Studio.h"
#include "audio/AudioEngine.h"
#include "audio/Settings.h"
#include "effects/Chorus.h"
#include "effects/Delay.h"
#include "effects/Distortion.h"
#include "effects/Phaser.h"
#include "effects/Reverb.h"
#include "instruments/PadSynth.h"
#include "instruments/PolySynth.h"
#include "instruments/Random15.h"
#include "platform/ProgramGlobals.h"
#include "platform/WaveOut.h"
#include "sequencer/SongFile.h"
#include "sequencer/TrackSet.h"
#include "sequencer/Transport.h"

namespace {

constexpr int kRate = 44100;
constexpr int kDemoTempo = 125;  // 60 ticks a step: every note lands on a whole tick
constexpr int kStepsPerBar = 32;
constexpr int kStepsPerBeat = 8;
constexpr int kDemoBars = 16;
constexpr int kPadPatchLevel = 64;  // unity

// Synthesizer page ids used by the automation and the patches.
constexpr int SYNTH_CUTOFF = 30;
constexpr int SYNTH_FM_LEVEL = 80;
// Strip page ids.
constexpr int STRIP_PAN = 2;
constexpr int STRIP_LEVEL_SLOT0 = 3;

enum DemoChannel { DRUMS, BASS, PAD, LEAD };

int Ticks(int steps) { return steps * g_Transport.m_TicksPerStep; }

void Note(int track, int pitch, int startStep, int lengthSteps, int velocity) {
  midi.AddNote(track, pitch, Ticks(startStep), Ticks(startStep + lengthSteps), velocity);
}

// ---------------------------------------------------------------- sounds

// The square table is unipolar: its offset would eat headroom, so the
// sounds here use the bipolar waves.
// One classic-synth patch: waves, tuning, levels, envelopes, filter, an
// optional LFO (the lead's tremolo and vibrato) and glide, breath noise, a
// gentle vibrato, and the FM modulator (a sine, tuned in semitones).
struct SynthPatchSettings {
  int wave1, wave2;
  double transpose2;
  int level1, level2;
  int poly;
  double amp[4];
  double filter[4];
  bool filterOn;
  int cutoff, resonance;
  bool lfo;
  int portamento;
  int noise;
  int vibrato;
  int fmLevel;
  double fmTranspose;
};

const SynthPatchSettings kBass = {WAVEFORM_SAW, WAVEFORM_TRIANGLE, -12.0, 40, 24, 0, {0.0, 0.25, 0.6, 0.08},
                                  {0.0, 0.18, 0.2, 0.1}, true, 1400, 40, false, 0, 0, 0, 0, 0.0};
const SynthPatchSettings kLead = {WAVEFORM_SAW, WAVEFORM_TRIANGLE, 7.05, 36, 18, 0, {0.01, 0.3, 0.7, 0.25},
                                  {0.0, 0.4, 0.5, 0.3}, true, 5200, 20, true, 8, 0, 0, 0, 0.0};
const SynthPatchSettings kBrass = {WAVEFORM_SAW, WAVEFORM_SAW, 0.12, 32, 32, 1, {0.06, 0.2, 0.8, 0.4},
                                   {0.08, 0.3, 0.6, 0.4}, true, 3000, 10, false, 0, 0, 0, 0, 0.0};
const SynthPatchSettings kBell = {WAVEFORM_SINE, WAVEFORM_TRIANGLE, 19.0, 40, 14, 1, {0.0, 1.2, 0.0, 1.2},
                                  {0.0, 0.1, 1.0, 1.0}, false, 16000, 0, false, 0, 0, 0, 0, 0.0};
// The General MIDI families that the four above do not cover (all polyphonic:
// the import makes a synthesizer polyphonic anyway when its part has chords).
// Piano: a struck tone that dies away and mellows as it does.
const SynthPatchSettings kPiano = {WAVEFORM_TRIANGLE, WAVEFORM_SAW, 0.07, 34, 12, 1, {0.0, 1.6, 0.0, 0.35},
                                   {0.0, 0.5, 0.2, 0.3}, true, 9000, 0, false, 0, 0, 0, 0, 0.0};
// Organ: two drawbars an octave apart, on and off like keys.
const SynthPatchSettings kOrgan = {WAVEFORM_SINE, WAVEFORM_TRIANGLE, 12.0, 28, 16, 1, {0.005, 0.1, 1.0, 0.08},
                                   {0.0, 0.1, 1.0, 0.1}, false, 16000, 0, false, 0, 0, 0, 0, 0.0};
// Guitar: a bright pluck through a resonant filter that closes quickly.
const SynthPatchSettings kGuitar = {WAVEFORM_SAW, WAVEFORM_TRIANGLE, 12.03, 30, 16, 1, {0.0, 1.1, 0.0, 0.25},
                                    {0.0, 0.3, 0.15, 0.2}, true, 7000, 40, false, 0, 0, 0, 0, 0.0};
// Reed: a reedy saw with a little breath and vibrato.
const SynthPatchSettings kReed = {WAVEFORM_SAW, WAVEFORM_TRIANGLE, 0.0, 30, 20, 1, {0.04, 0.2, 0.85, 0.12},
                                  {0.04, 0.25, 0.55, 0.15}, true, 4000, 60, false, 0, 2, 3, 0, 0.0};
// Pipe: a soft sine with breath (the filter keeps it soft) and vibrato.
const SynthPatchSettings kFlute = {WAVEFORM_SINE, WAVEFORM_TRIANGLE, 12.0, 32, 6, 1, {0.07, 0.2, 0.85, 0.15},
                                   {0.0, 0.1, 1.0, 0.1}, true, 5000, 0, false, 0, 3, 3, 0, 0.0};
// Ethnic: sitar, banjo, koto: a twangy pluck with a strong filter peak.
const SynthPatchSettings kPluck = {WAVEFORM_SAW, WAVEFORM_SAW, 12.08, 38, 18, 1, {0.0, 0.7, 0.0, 0.2},
                                   {0.0, 0.12, 0.1, 0.1}, true, 9000, 70, false, 0, 0, 0, 0, 0.0};
// Percussive: steel drums, wood blocks, taiko: a short FM strike.
const SynthPatchSettings kPercussive = {WAVEFORM_SINE, WAVEFORM_SINE, 19.0, 40, 10, 1, {0.0, 0.4, 0.0, 0.2},
                                        {0.0, 0.1, 1.0, 0.2}, false, 16000, 0, false, 0, 0, 0, 16, 0.0};
// Sound effects: filtered noise and a detuned drone under a slow wobble.
const SynthPatchSettings kEffects = {WAVEFORM_SAW, WAVEFORM_TRIANGLE, -5.0, 16, 16, 1, {0.15, 0.8, 0.6, 0.9},
                                     {0.3, 0.6, 0.3, 0.8}, true, 6000, 160, true, 0, 24, 0, 0, 0.0};

void ApplySynthPatch(CPolySynth& s, const SynthPatchSettings& p) {
  s.SetWaveform(0, p.wave1);
  s.SetWaveform(1, p.wave2);
  s.SetOscTranspose(0, 0.0);
  s.SetOscTranspose(1, p.transpose2);
  s.SetLevels(p.level1, p.level2, p.noise);
  s.SetPolyMode(p.poly);
  s.SetAmpEnvelope(p.amp[0], p.amp[1], p.amp[2], p.amp[3], true);
  s.SetFilterEnvelope(p.filter[0], p.filter[1], p.filter[2], p.filter[3], p.filterOn);
  s.SetCutoff(p.cutoff);
  s.SetResonance(p.resonance);
  if (p.lfo) s.SetLfo(LFO_SINE, 5.5, 30, 6, 64, 0, true);
  else if (p.vibrato) s.SetLfo(LFO_SINE, 5.2, 24, p.vibrato, 0, 0, true);
  if (p.portamento) s.SetPortamento(p.portamento);
  if (p.fmLevel) {
    s.SetWaveform(2, WAVEFORM_SINE);
    s.SetOscTranspose(2, p.fmTranspose);
    s.m_Level[2] = p.fmLevel;
    s.SetParam(SYNTH_FM_LEVEL, p.fmLevel);
  }
}

void MakeBass(CPolySynth& s) { ApplySynthPatch(s, kBass); }
void MakeLead(CPolySynth& s) { ApplySynthPatch(s, kLead); }
void MakeBrass(CPolySynth& s) { ApplySynthPatch(s, kBrass); }
void MakeBell(CPolySynth& s) { ApplySynthPatch(s, kBell); }
void MakePiano(CPolySynth& s) { ApplySynthPatch(s, kPiano); }
void MakeOrgan(CPolySynth& s) { ApplySynthPatch(s, kOrgan); }
void MakeGuitar(CPolySynth& s) { ApplySynthPatch(s, kGuitar); }
void MakeReed(CPolySynth& s) { ApplySynthPatch(s, kReed); }
void MakeFlute(CPolySynth& s) { ApplySynthPatch(s, kFlute); }
void MakePluck(CPolySynth& s) { ApplySynthPatch(s, kPluck); }
void MakePercussive(CPolySynth& s) { ApplySynthPatch(s, kPercussive); }
void MakeEffects(CPolySynth& s) { ApplySynthPatch(s, kEffects); }

// Warm strings: every harmonic present, falling off gently, wide bands.
void MakeWarmPad(CPadSynth& p) {
  for (int h = 1; h <= PAD_HARMONICS; ++h) p.SetHarmonic(h, h <= 16 ? 1.0f / h : 0.0f);
  p.m_Bandwidth = 40.0f;
  p.m_BwScale = 1.0f;
  p.SetAmpEnvelope(0.6, 0.5, 0.9, 1.4, true);
  p.Build();
}

// Glass: odd harmonics, narrow bands, an octave up.
void MakeGlassPad(CPadSynth& p) {
  for (int h = 1; h <= PAD_HARMONICS; ++h) p.SetHarmonic(h, h % 2 == 1 && h <= 11 ? 1.0f / (h * 0.7f + 0.3f) : 0.0f);
  p.m_Bandwidth = 12.0f;
  p.m_BwScale = 0.5f;
  p.m_Octave = 1;
  p.SetAmpEnvelope(0.2, 0.8, 0.6, 2.0, true);
  p.Build();
}

// Bowed strings: every harmonic, falling off like a saw, bands as wide as a section's.
void MakeStringsPad(CPadSynth& p) {
  for (int h = 1; h <= PAD_HARMONICS; ++h)
    p.SetHarmonic(h, h <= 24 ? 1.0f / std::pow(static_cast<float>(h), 0.9f) : 0.0f);
  p.m_Bandwidth = 24.0f;
  p.m_BwScale = 0.8f;
  p.SetAmpEnvelope(0.25, 0.4, 0.85, 0.6, true);
  p.Build();
}

// Voices singing "ah": the vowel's two formants lift harmonics 2-3 and 7-8.
void MakeChoirPad(CPadSynth& p) {
  const float vowel[16] = {0.6f, 0.9f, 1.0f, 0.5f, 0.3f, 0.25f, 0.35f, 0.3f,
                           0.15f, 0.1f, 0.05f, 0.05f, 0.05f, 0.05f, 0.05f, 0.05f};
  for (int h = 1; h <= PAD_HARMONICS; ++h) p.SetHarmonic(h, h <= 16 ? vowel[h - 1] : 0.0f);
  p.m_Bandwidth = 55.0f;
  p.m_BwScale = 1.0f;
  p.SetAmpEnvelope(0.35, 0.5, 0.85, 0.8, true);
  p.Build();
}

// ---------------------------------------------------------------- files

bool MakeFolder(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
  return mkdir(path.c_str(), 0755) == 0;
}

// Through the studio's own atomic save: a failed write never leaves a cut patch.
bool SavePatch(CInstrument& instrument, const std::string& path) {
  bool ok = instrument.SavePatchFile(path.c_str());
  std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
  return ok;
}

bool SaveSongFile(CChannelSlotTable& slots, const std::string& path) {
  CSongFile song(midi, &clipboard, g_Transport, g_Engine, slots, nullptr);
  bool ok = song.SaveSong(path.c_str(), SAVE_ALL);
  std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
  return ok;
}

// A fresh song at a tempo: no notes, no instruments, no effects, default mixer.
void NewSong(CChannelSlotTable& slots, int tempo) {
  slots.RemoveAllInstruments();
  slots.RemoveAllEffects();
  midi.ClearAll();
  g_Transport.SetTempo(tempo);
  midi.SetResolution(g_Transport.m_TicksPerStep);
  g_Engine.SetMasterVolume(CAudioEngine::kDefaultMasterVolume);
  for (int c = 0; c < CAudioEngine::kMaxChannels; ++c) {
    g_Engine.GetStrip(c)->SetVolume(CChannelStrip::kDefaultVolume);
    g_Engine.GetStrip(c)->SetPan(0);
  }
}

template <typename T>
T& Effect(CChannelSlotTable& slots, int channel, int slot, int type) {
  slots.SetEffect(channel, slot, type);
  return *static_cast<T*>(slots.m_Effects[channel][slot]);
}

// ---------------------------------------------------------------- the demo song

// A minor, F, C, G: one chord a bar, the progression twice over eight bars.
const int kRoots[4] = {45, 41, 48, 43};
const int kChords[4][3] = {{57, 60, 64}, {57, 60, 65}, {55, 60, 64}, {55, 59, 62}};

void WriteDrums(int bars) {
  for (int bar = 0; bar < bars; ++bar) {
    const int at = bar * kStepsPerBar;
    const bool fill = bar % 4 == 3;
    for (int beat = 0; beat < 4; ++beat) {
      const int b = at + beat * kStepsPerBeat;
      if (beat % 2 == 0) Note(DRUMS, 36, b, 4, 120);
      else Note(DRUMS, 38, b, 4, 110);
      Note(DRUMS, 42, b, 2, 96);
      Note(DRUMS, 42, b + 4, 2, 70);
    }
    if (bar >= 8 && !fill) Note(DRUMS, 36, at + 3 * kStepsPerBeat + 4, 4, 90);
    if (fill) {
      for (int s = 0; s < 4; ++s) Note(DRUMS, s < 2 ? 50 : 45, at + 24 + s * 2, 2, 90 + s * 8);
    }
    if (bar % 8 == 0) Note(DRUMS, 49, at, 16, 100);
  }
}

void WriteBass(int bars) {
  const int pattern[8] = {0, 0, 12, 0, 0, 7, 0, 12};
  for (int bar = 0; bar < bars; ++bar) {
    const int root = kRoots[bar % 4];
    for (int i = 0; i < 8; ++i) Note(BASS, root + pattern[i], bar * kStepsPerBar + i * 4, 3, i % 2 ? 84 : 110);
  }
  // The filter opens over the first half and closes again over the second.
  for (int step = 0; step <= bars * kStepsPerBar; step += 8) {
    const int half = bars * kStepsPerBar / 2;
    const int value = step <= half ? 10 + 40 * step / half : 50 - 40 * (step - half) / half;
    midi.SetController(BASS, SYNTH_CUTOFF, TARGET_INSTRUMENT, Ticks(step), value);
  }
}

void WritePad(int bars) {
  for (int bar = 0; bar < bars; ++bar) {
    for (int pitch : kChords[bar % 4]) Note(PAD, pitch, bar * kStepsPerBar, kStepsPerBar - 1, 70);
  }
  // The reverb swells in through the second half.
  for (int bar = 0; bar <= bars; ++bar)
    midi.SetController(PAD, STRIP_LEVEL_SLOT0, TARGET_STRIP, Ticks(bar * kStepsPerBar), bar < bars / 2 ? 24 : 24 + 4 * (bar - bars / 2));
}

void WriteLead(int bars) {
  // Two four-bar phrases in A minor (pitch, start step in the phrase, length in steps).
  struct Tone {
    int pitch, start, length;
  };
  const Tone phrase[] = {{69, 0, 12},  {72, 12, 4},  {76, 16, 8},  {74, 24, 8},  {72, 32, 12}, {69, 44, 4},
                         {72, 48, 8},  {71, 56, 8},  {67, 64, 12}, {69, 76, 4},  {72, 80, 16}, {76, 96, 8},
                         {79, 104, 8}, {76, 112, 4}, {74, 116, 4}, {72, 120, 8}};
  const Tone answer[] = {{81, 0, 16},  {79, 16, 8},  {76, 24, 8},  {77, 32, 16}, {76, 48, 8},  {72, 56, 8},
                         {74, 64, 12}, {72, 76, 4},  {71, 80, 16}, {67, 96, 8},  {71, 104, 8}, {69, 112, 16}};
  for (int start = 4; start < bars; start += 8) {
    for (const Tone& t : phrase) Note(LEAD, t.pitch, start * kStepsPerBar + t.start, t.length, 100);
    if (start + 4 < bars)
      for (const Tone& t : answer) Note(LEAD, t.pitch, (start + 4) * kStepsPerBar + t.start, t.length, 104);
  }
  // The lead wanders across the stereo field, a bar at a time.
  for (int bar = 4; bar <= bars; ++bar)
    midi.SetController(LEAD, STRIP_PAN, TARGET_STRIP, Ticks(bar * kStepsPerBar), bar % 2 ? 22 : 42);
}

bool MakeDemoSong(CChannelSlotTable& slots, const std::string& root) {
  NewSong(slots, kDemoTempo);
  slots.SetInstrumentType(DRUMS, INSTRUMENT_DRUMKIT);
  slots.SetInstrumentType(BASS, INSTRUMENT_POLYSYNTH);
  slots.SetInstrumentType(PAD, INSTRUMENT_PADSYNTH);
  slots.SetInstrumentType(LEAD, INSTRUMENT_POLYSYNTH);
  MakeBass(*static_cast<CPolySynth*>(slots.m_Instruments[BASS]));
  MakeWarmPad(*static_cast<CPadSynth*>(slots.m_Instruments[PAD]));
  MakeLead(*static_cast<CPolySynth*>(slots.m_Instruments[LEAD]));

  Effect<CDistortion>(slots, BASS, 0, EFFECT_DISTORTION).SetLevel(24);
  Effect<CReverb>(slots, PAD, 0, EFFECT_REVERB).SetParams(60, 44, 48);
  Effect<CChorus>(slots, PAD, 1, EFFECT_CHORUS).SetParams(3.0f, 40, 24);
  Effect<CDelay>(slots, LEAD, 0, EFFECT_DELAY).SetParams(360, 26);  // a dotted eighth
  CPhaser& phaser = Effect<CPhaser>(slots, LEAD, 1, EFFECT_PHASER);
  phaser.SetRate(12);
  phaser.SetFeedback(32);
  phaser.SetDepth(40);

  g_Engine.SetMasterVolume(44);
  const int volumes[4] = {50, 44, 34, 38};
  const int pans[4] = {0, 0, -40, 30};
  const int levels[4][3] = {{0, 0, 0}, {20, 0, 0}, {24, 28, 0}, {22, 18, 0}};
  for (int c = DRUMS; c <= LEAD; ++c) {
    CChannelStrip* strip = g_Engine.GetStrip(c);
    strip->SetVolume(volumes[c]);
    strip->SetPan(pans[c]);
    for (int s = 0; s < CChannelStrip::kSlots; ++s) strip->SetEffectLevel(s, levels[c][s]);
  }
  const char* names[4] = {"Drums", "Bass", "Strings", "Lead"};
  for (int c = DRUMS; c <= LEAD; ++c) midi.SetTrackName(c, names[c]);

  WriteDrums(kDemoBars);
  WriteBass(kDemoBars);
  WritePad(kDemoBars);
  WriteLead(kDemoBars);
  // The last bar rings out on the tonic.
  const int end = kDemoBars * kStepsPerBar;
  Note(DRUMS, 36, end, 8, 120);
  Note(DRUMS, 49, end, 16, 110);
  Note(BASS, 45, end, 16, 110);
  for (int pitch : kChords[0]) Note(PAD, pitch, end, 24, 74);
  Note(LEAD, 81, end, 24, 100);
  return SaveSongFile(slots, root + "/songs/demo.song");
}

// ---------------------------------------------------------------- the short song

bool MakeJingle(CChannelSlotTable& slots, const std::string& root) {
  NewSong(slots, 140);
  slots.SetInstrumentType(0, INSTRUMENT_POLYSYNTH);
  slots.SetInstrumentType(1, INSTRUMENT_POLYSYNTH);
  MakeBell(*static_cast<CPolySynth*>(slots.m_Instruments[0]));
  MakeBass(*static_cast<CPolySynth*>(slots.m_Instruments[1]));
  Effect<CDelay>(slots, 0, 0, EFFECT_DELAY).SetParams(216, 24);  // an eighth at 140 BPM
  g_Engine.GetStrip(0)->SetEffectLevel(0, 22);
  g_Engine.GetStrip(0)->SetPan(-20);
  g_Engine.GetStrip(1)->SetVolume(40);
  midi.SetTrackName(0, "Bells");
  midi.SetTrackName(1, "Bass");
  const int arpeggio[8] = {72, 76, 79, 84, 79, 76, 74, 79};
  for (int i = 0; i < 8; ++i) Note(0, arpeggio[i], i * 4, 4, 100);
  Note(0, 84, 32, 16, 110);
  Note(1, 48, 0, 14, 110);
  Note(1, 43, 16, 14, 100);
  Note(1, 48, 32, 14, 110);
  return SaveSongFile(slots, root + "/songs/jingle.song");
}

// ---------------------------------------------------------------- patches

bool MakePatches(CChannelSlotTable& slots, const std::string& root) {
  NewSong(slots, kDemoTempo);
  bool ok = true;
  struct SynthPatchMaker {
    const char* file;
    void (*make)(CPolySynth&);
  };
  const SynthPatchMaker synths[] = {
      {"bass.poly", MakeBass},     {"lead.poly", MakeLead},   {"brass.poly", MakeBrass},
      {"bell.poly", MakeBell},     {"piano.poly", MakePiano}, {"organ.poly", MakeOrgan},
      {"guitar.poly", MakeGuitar}, {"reed.poly", MakeReed},   {"flute.poly", MakeFlute},
      {"pluck.poly", MakePluck},   {"percussive.poly", MakePercussive}, {"effects.poly", MakeEffects}};
  for (const SynthPatchMaker& m : synths) {
    slots.SetInstrumentType(0, INSTRUMENT_POLYSYNTH);
    auto* synth = static_cast<CPolySynth*>(slots.m_Instruments[0]);
    m.make(*synth);
    ok = SavePatch(*synth, root + "/patches/" + m.file) && ok;
    slots.RemoveInstrument(0);
  }
  struct PadPatchMaker {
    const char* file;
    void (*make)(CPadSynth&);
  };
  // New pads go after the first two: the phases come from one random
  // sequence, and the earlier patches must stay as they were.
  const PadPatchMaker pads[] = {{"warm.pad", MakeWarmPad},
                                {"glass.pad", MakeGlassPad},
                                {"strings.pad", MakeStringsPad},
                                {"choir.pad", MakeChoirPad}};
  for (const PadPatchMaker& m : pads) {
    slots.SetInstrumentType(0, INSTRUMENT_PADSYNTH);
    auto* pad = static_cast<CPadSynth*>(slots.m_Instruments[0]);
    m.make(*pad);
    // The table is OSC1's only sound: a patch plays it at full level, so that
    // a pad holds its own beside the two-oscillator synthesizers.
    pad->SetLevels(kPadPatchLevel, pad->m_Level[1], 0);
    ok = SavePatch(*pad, root + "/patches/" + m.file) && ok;
    slots.RemoveInstrument(0);
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: quavrion_demo ROOT (writes ROOT/songs and ROOT/patches)\n");
    return 2;
  }
  const std::string root = argv[1];
  if (!MakeFolder(root + "/songs") || !MakeFolder(root + "/patches")) {
    std::fprintf(stderr, "quavrion_demo: cannot make the songs and patches folders in %s\n", root.c_str());
    return 1;
  }
  // The drum machine takes the default kit from ROOT/patches.
  std::snprintf(g_ProgramDir, sizeof g_ProgramDir, "%s", root.c_str());
  g_Settings.m_SampleRate.store(kRate);
  g_Random15.Seed(CRandom15::DEFAULT_SEED);
  SelectWaveOutBackend(WaveOutBackend::NullRealTime);
  if (!g_Engine.Start(kRate, true, CAudioEngine::kMaxChannels)) {
    std::fprintf(stderr, "quavrion_demo: the audio engine did not start\n");
    return 1;
  }
  g_Transport.ApplyStartupDefaults();
  bool ok = midi.AllocateTracks(g_Transport.m_TicksPerStep) && clipboard.AllocateTracks(g_Transport.m_TicksPerStep);
  CChannelSlotTable slots;
  ok = ok && MakeDemoSong(slots, root);
  ok = MakeJingle(slots, root) && ok;
  ok = MakePatches(slots, root) && ok;
  slots.RemoveAllInstruments();
  slots.RemoveAllEffects();
  g_Engine.Stop();
  return ok ? 0 : 1;
}

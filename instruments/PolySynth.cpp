#include "instruments/PolySynth.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "audio/AudioLock.h"
#include "audio/Settings.h"
#include "instruments/FilterBatch.h"
#include "instruments/Random15.h"
#include "platform/VectorClones.h"

namespace {

const PatchType POLY_PATCH_TYPE = {"*.poly", "Synth Patches (*.poly)"};

// The tables hold one cycle of 1/55.125 s and are tagged 55 Hz (note 33).
// The tag is fixed rather than taken from the note, which would carry the
// master tune at build time and cancel it from every later note.
constexpr int WAVE_TABLE_ROOT_HZ = 55;
constexpr double FAST_RELEASE_SECONDS = 0.01;
constexpr double LFO_ATTACK_UNIT_SECONDS = 0.078125;
constexpr int MAX_POLY_MODE = 6;
constexpr int Q15 = 15;
constexpr int LEVEL_SHIFT = 6;
constexpr int NOISE_STEP = 512;  // noise level 64 spans the whole 15-bit range

// r mod m for r < 2^15 and 0 < m <= 2^15 without a division per sample:
// with k = ceil(2^32 / m), (r x k) >> 32 is exactly r / m in that range.
void FillNoise(int* out, int n, int modulus) {
  g_Random15.Fill(out, n);
  const uint64_t k = ((uint64_t{1} << 32) + modulus - 1) / modulus;
  for (int i = 0; i < n; ++i) {
    const uint32_t r = static_cast<uint32_t>(out[i]);
    const uint32_t q = static_cast<uint32_t>((r * k) >> 32);
    out[i] = static_cast<int>(r - q * static_cast<uint32_t>(modulus));
  }
}

}  // namespace

CPolySynth::CPolySynth() {
  m_Name = "Poly Synthesizer";
  m_PatchType = &POLY_PATCH_TYPE;
  LoadDefaultPage();
  m_Source[0] = &m_WaveTable[0];
  m_Source[1] = &m_WaveTable[0];
  m_Source[2] = nullptr;
  m_Transpose[2] = -12.0;
  for (auto& level : m_Level) level = MAX_LEVEL;
  const double env[4] = {0.0, 0.1, 1.0, 0.2};
  for (int i = 0; i < 4; ++i) m_AmpEnv[i] = m_FilterEnv[i] = env[i];
  // A voice that cannot be made leaves its slot empty; empty slots are skipped.
  for (auto& voice : m_Voice) voice.reset(new (std::nothrow) CVoice);
}

CPolySynth::~CPolySynth() = default;

// ---------------------------------------------------------------- tables

bool CPolySynth::BuildWaveTables() {
  CSample fresh[SYNTH_WAVE_TABLES];
  for (int i = 0; i < SYNTH_WAVE_TABLES; ++i) {
    if (!fresh[i].GenerateWaveform(WAVEFORM_SINE + i)) return false;
    fresh[i].m_RootFreq = WAVE_TABLE_ROOT_HZ;
    fresh[i].SetLoop(LOOP_WHOLE, 0, 0);
  }
  CLockGuard lock(g_AudioLock);
  for (int i = 0; i < SYNTH_WAVE_TABLES; ++i) {
    DetachVoices(m_WaveTable[i]);
    m_WaveTable[i].Swap(fresh[i]);
  }
  return true;  // the old tables go with `fresh`, after the lock
}

bool CPolySynth::SetSampleRate(int rate) {
  if (rate <= 0) {
    CLockGuard lock(g_AudioLock);
    m_Ready = false;
    return false;
  }
  std::unique_ptr<CLfo> lfo(new (std::nothrow) CLfo(rate, LFO_TABLE_LENGTH, m_LfoShape, true));
  std::unique_ptr<CRamp> ramp(new (std::nothrow) CRamp(rate));
  const bool tables = BuildWaveTables();
  const bool ok = tables && lfo && lfo->Valid() && ramp;
  CLockGuard lock(g_AudioLock);
  m_SampleRate = rate;
  if (ok) {
    m_Lfo.swap(lfo);
    m_LfoRamp.swap(ramp);
  }
  for (auto& voice : m_Voice) {
    if (!voice) continue;
    voice->m_AmpEnv.SetSampleRate(rate);
    voice->m_FilterEnv.SetSampleRate(rate);
    // The amplitude envelope is set again at every note; the filter envelope
    // would otherwise keep steps timed for the old rate.
    voice->m_FilterEnv.SetADSR(m_FilterEnv[0], m_FilterEnv[1], m_FilterEnv[2], m_FilterEnv[3]);
  }
  m_Ready = ok;
  return ok;
}

void CPolySynth::DetachVoices(const CSample& sample) {
  CLockGuard lock(g_AudioLock);
  for (auto& voice : m_Voice) {
    if (voice) voice->Detach(sample.m_Data);
  }
}

// ---------------------------------------------------------------- notes

int CPolySynth::SoundingSlots() const {
  for (int i = SYNTH_VOICES - 1; i >= 0; --i) {
    if (m_Voice[i] && !m_Voice[i]->m_Free) return i + 1;
  }
  return 0;
}

int CPolySynth::ChooseVoice() const {
  int oldest = -1;
  for (int i = 0; i < SYNTH_VOICES; ++i) {
    if (!m_Voice[i]) continue;
    if (m_Voice[i]->m_Free) return i;
    if (oldest < 0 || m_Voice[i]->m_Serial < m_Voice[oldest]->m_Serial) oldest = i;
  }
  return oldest;
}

void CPolySynth::FastRelease(int note) {
  for (auto& voice : m_Voice) {
    if (!voice || voice->m_Free) continue;
    if (m_Mono || voice->m_Note == note) {
      voice->m_AmpEnv.Release();
      voice->m_AmpEnv.SetRelease(FAST_RELEASE_SECONDS);
    }
  }
}

int CPolySynth::NoteOn(int note, int velocity) {
  CLockGuard lock(g_AudioLock);
  FastRelease(note);
  const int index = ChooseVoice();
  if (index < 0) return -1;
  CVoice& voice = *m_Voice[index];
  voice.m_AmpEnv.SetADSR(m_AmpEnv[0], m_AmpEnv[1], m_AmpEnv[2], m_AmpEnv[3]);
  voice.m_Portamento = m_Portamento;

  VoiceSetup setup;
  for (int k = 0; k < OSC_COUNT; ++k) {
    setup.source[k] = m_Source[k];
    setup.transpose[k] = m_Transpose[k];
    setup.level[k] = m_Level[k];
  }
  setup.note = note;
  setup.lastNote = m_LastNote;
  setup.portamento = voice.m_Portamento;
  setup.serial = m_NoteSerial++;
  setup.outRate = m_SampleRate;
  voice.Start(setup);

  // The fade-in restarts with every note, for the whole instrument.
  if (m_LfoRamp) {
    m_LfoRamp->SetTime(m_LfoAttack * LFO_ATTACK_UNIT_SECONDS);
    m_LfoRamp->Jump(0);
  }
  voice.m_Filter.Reset();
  voice.SetVelocity(velocity & 0xFF);
  voice.m_AmpEnv.Trigger();
  voice.m_FilterEnv.Trigger();
  if (m_LfoRamp) m_LfoRamp->Start();
  voice.m_Free = false;
  m_LastNote = static_cast<uint8_t>(note);
  return note;
}

void CPolySynth::NoteOff(int note, const EventRecord* event) {
  (void)event;
  CLockGuard lock(g_AudioLock);
  for (auto& voice : m_Voice) {
    if (voice && !voice->m_Free && voice->m_Note == note) {
      voice->m_AmpEnv.Release();  // the filter envelope keeps its course
      return;
    }
  }
}

void CPolySynth::AllNotesOff(int channel) {
  (void)channel;
  CLockGuard lock(g_AudioLock);
  for (auto& voice : m_Voice) {
    if (voice && !voice->m_Free) voice->m_AmpEnv.Release();
  }
}

void CPolySynth::ApplyBend(double bend) {
  CLockGuard lock(g_AudioLock);
  m_PitchBend = bend;
  const int range = m_BendRange;
  if (range == 0) return;
  const double factor = std::pow(static_cast<double>(range), bend / 12.0);
  for (auto& voice : m_Voice) {
    if (voice && !voice->m_Free) voice->Bend(factor);
  }
}

void CPolySynth::SetAftertouch(int value) {
  CLockGuard lock(g_AudioLock);
  for (auto& voice : m_Voice) {
    if (voice && !voice->m_Free) voice->m_Velocity = value;
  }
}

// ---------------------------------------------------------------- render

void CPolySynth::ModulationChunk(const BlockSettings& s, int n, int* pm, int* cm, int* am) {
  int* g = m_WorkA;
  int* h = m_WorkB;
  m_LfoRamp->Fill(g, n);
  m_Lfo->Fill(h, n);
  for (int i = 0; i < n; ++i) {
    const int gh = (g[i] * h[i]) >> Q15;
    pm[i] = s.vibrato ? ((((h[i] - 16384) * g[i]) >> Q15) * s.vibrato) >> 8 : 0;
    cm[i] = s.wahWah ? (gh * s.wahWah) >> 7 : 0;
    am[i] = s.tremolo ? 32768 - ((gh * s.tremolo) >> LEVEL_SHIFT) : 32768;
  }
}

// The voices go through a chunk stage by stage, each stage a tight loop with
// its state local. The envelopes do not depend on the signal and the voices
// do not depend on each other, so the stages give the same samples as one
// pass per voice and sample would.
void CPolySynth::PrepareVoice(CVoice& voice, const BlockSettings& s, VoiceChunk& chunk, int n) {
  static_assert(CHUNK <= CVoice::MAX_CHUNK, "a chunk must fit the voice's work arrays");
  chunk.voice = &voice;
  if (s.noise) FillNoise(m_Noise15, n, s.noise * NOISE_STEP);

  // Amplitude gains up to the sample at which the envelope has finished,
  // worked out on a copy: a one-shot sample may stop the voice sooner.
  CEnvelope amp = voice.m_AmpEnv;
  const int count = amp.TickUntilFinished(chunk.gain, n);

  // Fewer than asked for when a one-shot sample ended.
  const int done = voice.SampleBlock(chunk.x, s.lfo ? m_ModPm : nullptr, count, s.interpolate);
  if (done == count) {
    voice.m_AmpEnv = amp;
    if (count < n) voice.m_Free = true;  // the envelope has finished
  } else {
    for (int i = 0; i < done; ++i) voice.m_AmpEnv.Tick();
  }
  chunk.done = done;
  if (s.noise) {
    for (int i = 0; i < done; ++i) chunk.x[i] += m_Noise15[i];
  }
}

namespace {

// ResonantFeedback for every sample, several at a time, for a resonance in
// 0..MAX_RESONANCE: the quotient in double precision, which truncates to
// the integer quotient exactly, since for a dividend below 2^24 the true
// quotient lies far more than a rounding step away from the next whole
// number (at least 1/dividend of itself).
inline int FeedbackFor(int resonance, int cutoff) {
  const double quotient = static_cast<double>(resonance * 32768) / (32768.0 - static_cast<double>(cutoff));
  return std::min(resonance + static_cast<int>(quotient), FILTER_MAX_FEEDBACK);
}

// The envelope's gains in `c` become cutoffs (plus the wah), and `f` their feedback.
QUAVRION_VECTOR_CLONES void Cutoffs(int* __restrict c, int* __restrict f, int64_t base, int resonance, int n) {
  for (int i = 0; i < n; ++i) {
    const int cutoff = std::min(static_cast<int>((c[i] * base) >> Q15), FILTER_MAX_CUTOFF);
    c[i] = cutoff;
    f[i] = FeedbackFor(resonance, cutoff);
  }
}

QUAVRION_VECTOR_CLONES void CutoffsWithWah(int* __restrict c, int* __restrict f, const int* __restrict cm, int64_t base,
                                           int resonance, int n) {
  for (int i = 0; i < n; ++i) {
    const int cutoff = std::min(static_cast<int>((c[i] * base) >> Q15) + cm[i], FILTER_MAX_CUTOFF);
    c[i] = cutoff;
    f[i] = FeedbackFor(resonance, cutoff);
  }
}

// Any resonance, one division for every change of cutoff.
void CutoffsOneByOne(int* c, int* f, const int* cm, int64_t base, int resonance, int n) {
  int last = 0, feedback = ResonantFeedback(resonance, 0);
  for (int i = 0; i < n; ++i) {
    int cutoff = static_cast<int>((c[i] * base) >> Q15);
    if (cm) cutoff += cm[i];
    cutoff = std::min(cutoff, FILTER_MAX_CUTOFF);
    if (cutoff != last) {
      last = cutoff;
      feedback = ResonantFeedback(resonance, cutoff);
    }
    c[i] = cutoff;
    f[i] = feedback;
  }
}

}  // namespace

// The cutoff of every sample of a voice's chunk, from its filter envelope and
// the LFO's wah, and the feedback that goes with it (the resonance is the
// block's). A held envelope without the wah gives one of each for the chunk.
void CPolySynth::FilterSettings(const BlockSettings& s, VoiceChunk& chunk, const int* cm) {
  const int n = chunk.done;
  int* c = chunk.cutoff;
  int* f = chunk.feedback;
  CEnvelope& env = chunk.voice->m_FilterEnv;
  const int64_t base = s.cutoff;
  if (!cm && env.Holds()) {
    // A held envelope without the wah: one cutoff for the whole chunk.
    const int cutoff = std::min(static_cast<int>((env.Tick() * base) >> Q15), FILTER_MAX_CUTOFF);
    std::fill(c, c + n, cutoff);
    std::fill(f, f + n, ResonantFeedback(s.resonance, cutoff));
    chunk.steady = true;
    return;
  }
  chunk.steady = false;
  env.TickBlock(c, n);
  if (s.resonance < 0 || s.resonance > MAX_RESONANCE) {
    CutoffsOneByOne(c, f, cm, base, s.resonance, n);
  } else if (cm) {
    CutoffsWithWah(c, f, cm, base, s.resonance, n);
  } else {
    Cutoffs(c, f, base, s.resonance, n);
  }
}

// Every voice is filtered in lockstep with the others (see
// ResonantLowPassLanes). The envelopes do not depend on the signal, so they
// run first.
void CPolySynth::FilterVoices(const BlockSettings& s, VoiceChunk* chunks, int count) {
  const int* cm = s.lfo ? m_ModCm : nullptr;
  ResonantFilterLane lanes[SYNTH_VOICES] = {};
  int shortest = CHUNK;
  for (int k = 0; k < count; ++k) {
    VoiceChunk& chunk = chunks[k];
    FilterSettings(s, chunk, cm);
    lanes[k] = {&chunk.voice->m_Filter, chunk.x, chunk.cutoff, chunk.feedback};
    shortest = std::min(shortest, chunk.done);
  }
  ResonantLowPassLanes(lanes, count, shortest);
  // A voice whose one-shot sample ended has fewer samples; the others finish alone.
  for (int k = 0; k < count; ++k) {
    ResonantFilterLane rest = {lanes[k].state, lanes[k].x + shortest, lanes[k].cutoff + shortest,
                               lanes[k].feedback + shortest};
    ResonantLowPassLanes(&rest, 1, chunks[k].done - shortest);
  }
}

namespace {

// The arrays are distinct, and saying so lets the compiler keep the loop in
// vector registers instead of reloading after every store to the output.
// The products need 64 bits; the wider vector units multiply and shift those
// directly, so the loops are built for them too and picked at run time.
QUAVRION_VECTOR_CLONES void AddScaled(int32_t* __restrict out, const int* __restrict gain, const int* __restrict x, int64_t velocity,
               int n) {
  for (int i = 0; i < n; ++i) {
    const int64_t y = (static_cast<int64_t>(gain[i]) * x[i]) >> Q15;
    out[i] += static_cast<int32_t>((velocity * y) >> LEVEL_SHIFT);
  }
}

QUAVRION_VECTOR_CLONES void AddScaledTremolo(int32_t* __restrict out, const int* __restrict gain, const int* __restrict x,
                      const int* __restrict am, int64_t velocity, int n) {
  for (int i = 0; i < n; ++i) {
    int64_t y = (static_cast<int64_t>(gain[i]) * x[i]) >> Q15;
    y = (am[i] * y) >> Q15;
    out[i] += static_cast<int32_t>((velocity * y) >> LEVEL_SHIFT);
  }
}

}  // namespace

void CPolySynth::AddVoice(const BlockSettings& s, const VoiceChunk& chunk, int32_t* out) {
  const int64_t velocity = chunk.voice->m_Velocity;
  if (s.lfo && s.tremolo)
    AddScaledTremolo(out, chunk.gain, chunk.x, m_ModAm, velocity, chunk.done);
  else
    AddScaled(out, chunk.gain, chunk.x, velocity, chunk.done);
}

bool CPolySynth::StartBlock(BlockSettings* s) {
  // Without its tables and LFO objects the synthesizer has nothing to play.
  if (!m_Ready || !m_Lfo || !m_LfoRamp) return false;
  const int sounding = SoundingSlots();
  m_Sounding = sounding;
  if (sounding == 0) return false;

  // Portamento moves once per block.
  for (int v = 0; v < sounding; ++v) {
    if (m_Voice[v] && !m_Voice[v]->m_Free) m_Voice[v]->Glide();
  }

  s->noise = m_Noise;
  s->cutoff = m_Cutoff;
  s->resonance = m_Resonance;
  s->filterOn = m_FilterOn;
  s->interpolate = g_Settings.m_HqMode.load(std::memory_order_relaxed) != 0;
  s->lfo = m_LfoOn;
  s->vibrato = m_Vibrato;
  s->tremolo = m_Tremolo;
  s->wahWah = m_WahWah;
  if (s->lfo) m_Lfo->SetFrequency(m_LfoSpeed);
  return true;
}

// Everything of a chunk before its filters; returns the chunks prepared.
int CPolySynth::PrepareChunk(const BlockSettings& s, int32_t* out, int n) {
  std::fill(out, out + n, 0);
  if (s.lfo) ModulationChunk(s, n, m_ModPm, m_ModCm, m_ModAm);
  int prepared = 0;
  const int sounding = m_Sounding;
  for (int v = 0; v < sounding; ++v) {
    if (m_Voice[v] && !m_Voice[v]->m_Free) PrepareVoice(*m_Voice[v], s, m_Chunks[prepared++], n);
  }
  return prepared;
}

// The block chunk by chunk, each chunk's filters run here.
void CPolySynth::RenderChunks(const BlockSettings& s, int32_t* buffer, unsigned count) {
  for (unsigned done = 0; done < count;) {
    const int n = static_cast<int>(std::min<unsigned>(CHUNK, count - done));
    int32_t* out = buffer + done;
    const int prepared = PrepareChunk(s, out, n);
    if (s.filterOn) FilterVoices(s, m_Chunks, prepared);
    for (int k = 0; k < prepared; ++k) AddVoice(s, m_Chunks[k], out);
    done += static_cast<unsigned>(n);
  }
}

bool CPolySynth::Render(int32_t* buffer, unsigned count) {
  BlockSettings s;
  if (!StartBlock(&s)) return false;
  RenderChunks(s, buffer, count);
  return true;
}

// A block of one chunk leaves its filters to the batch; a longer one, or one
// without the filter, renders whole.
bool CPolySynth::BeginRender(int32_t* buffer, unsigned count, CFilterBatch& batch, int slot) {
  m_Pending = false;
  BlockSettings s;
  if (!StartBlock(&s)) return false;
  if (count > static_cast<unsigned>(CHUNK) || !s.filterOn) {
    RenderChunks(s, buffer, count);
    return true;
  }
  const int n = static_cast<int>(count);
  const int prepared = PrepareChunk(s, buffer, n);
  const int* cm = s.lfo ? m_ModCm : nullptr;
  for (int k = 0; k < prepared; ++k) {
    VoiceChunk& chunk = m_Chunks[k];
    FilterSettings(s, chunk, cm);
    m_Batched[k] = chunk.done == n &&
                   batch.Add(slot, {&chunk.voice->m_Filter, chunk.x, chunk.cutoff, chunk.feedback, chunk.steady}, n);
  }
  m_PendingSettings = s;
  m_PendingChunks = prepared;
  m_Pending = true;
  return true;
}

void CPolySynth::FinishRender(int32_t* buffer, unsigned count) {
  (void)count;
  if (!m_Pending) return;
  m_Pending = false;
  const BlockSettings& s = m_PendingSettings;
  for (int k = 0; k < m_PendingChunks; ++k) {
    VoiceChunk& chunk = m_Chunks[k];
    // Filters the batch could not take run here, as FilterVoices runs them.
    if (!m_Batched[k]) {
      ResonantFilterLane lane = {&chunk.voice->m_Filter, chunk.x, chunk.cutoff, chunk.feedback};
      ResonantLowPassLanes(&lane, 1, chunk.done);
    }
    AddVoice(s, chunk, buffer);
  }
}

bool CPolySynth::SharesState() const {
  return m_Noise > 0 || (m_LfoOn && m_LfoShape == LFO_RANDOM);
}

bool CPolySynth::ControlMayShare(int param) const {
  constexpr int kNoiseId = 19, kLfoOnId = 38, kFirstShapeId = 39, kLastShapeId = 42;
  return param == kNoiseId || param == kLfoOnId || (param >= kFirstShapeId && param <= kLastShapeId);
}

// ---------------------------------------------------------------- setters

void CPolySynth::SetWaveform(int osc, int code) {
  if (osc < 0 || osc >= OSC_COUNT) return;
  code = std::clamp(code, 0, MAX_WAVE);
  if (osc == 0) SetRadioGroup(1, 6, code + 1);
  if (osc == 1) SetRadioGroup(9, 14, code + 9);
  if (osc == FM_SLOT) SetParam(70, code);
  m_Wave[osc] = static_cast<uint8_t>(code);
  m_Source[osc] = code ? &m_WaveTable[code - 1] : nullptr;
}

void CPolySynth::SetOscSample(int osc, CSample* sample) {
  if (osc < 0 || osc >= FM_SLOT) return;
  const int none = osc == 0 ? 1 : 9;
  SetRadioGroup(none, none + 5, none);
  if (sample && (sample->m_Is8Bit || sample->m_IsStereo)) {
    // Converting replaces the data: first no oscillator may read it, nor may
    // a new note pick it up; the conversion itself runs without the lock.
    {
      CLockGuard lock(g_AudioLock);
      for (auto& source : m_Source) {
        if (source == sample) source = nullptr;
      }
      DetachVoices(*sample);
    }
    sample->To16Bit();
    sample->ToMono();
  }
  m_Source[osc] = sample;
}

void CPolySynth::SetOscTranspose(int osc, double semitones) {
  if (osc < 0 || osc >= OSC_COUNT) return;
  const double value = semitones == semitones ? std::clamp(semitones, -MAX_TRANSPOSE, MAX_TRANSPOSE) : 0.0;
  m_Transpose[osc] = value;
  static const int OCTAVE_ID[OSC_COUNT] = {6, 14, 71};
  const int n = static_cast<int>(value);
  const int octave = n / 12;
  SetParam(OCTAVE_ID[osc], octave);
  SetParam(OCTAVE_ID[osc] + 1, n - 12 * octave);
  SetParam(OCTAVE_ID[osc] + 2, value - n);
}

void CPolySynth::SetLevels(int osc1, int osc2, int noise) {
  m_Level[0] = std::clamp(osc1, 0, MAX_LEVEL);
  m_Level[1] = std::clamp(osc2, 0, MAX_LEVEL);
  m_Noise = std::clamp(noise, 0, MAX_LEVEL);
  SetParam(17, m_Level[0]);
  SetParam(18, m_Level[1]);
  SetParam(19, m_Noise);
}

void CPolySynth::SetPolyMode(int mode) {
  if (mode < 0 || mode > MAX_POLY_MODE) return;
  m_Mono = mode == 0;
  SetParam(20, m_Mono ? 1.0 : 0.0);
}

namespace {

void StoreEnvelope(RelaxedAtomic<double>* target, double a, double d, double s, double r) {
  target[0] = ClampFinite(a, 0.0, MAX_STAGE_SECONDS);
  target[1] = ClampFinite(d, 0.0, MAX_STAGE_SECONDS);
  target[2] = ClampFinite(s, 0.0, 1.0);
  target[3] = ClampFinite(r, 0.0, MAX_STAGE_SECONDS);
}

}  // namespace

void CPolySynth::SetAmpEnvelope(double attack, double decay, double sustain, double release,
                                bool enable) {
  StoreEnvelope(m_AmpEnv, attack, decay, sustain, release);
  SetParam(25, enable ? 1.0 : 0.0);
  for (int i = 0; i < 4; ++i) SetParam(21 + i, m_AmpEnv[i]);
  {
    CLockGuard lock(g_AudioLock);
    for (auto& voice : m_Voice) {
      if (voice) voice->m_AmpEnv.SetADSR(m_AmpEnv[0], m_AmpEnv[1], m_AmpEnv[2], m_AmpEnv[3]);
    }
  }
  m_AmpEnvOn = enable;
}

void CPolySynth::SetFilterEnvelope(double attack, double decay, double sustain, double release,
                                   bool enable) {
  StoreEnvelope(m_FilterEnv, attack, decay, sustain, release);
  SetParam(32, enable ? 1.0 : 0.0);
  for (int i = 0; i < 4; ++i) SetParam(26 + i, m_FilterEnv[i]);
  {
    CLockGuard lock(g_AudioLock);
    for (auto& voice : m_Voice) {
      if (voice) {
        voice->m_FilterEnv.SetADSR(m_FilterEnv[0], m_FilterEnv[1], m_FilterEnv[2], m_FilterEnv[3]);
      }
    }
  }
  m_FilterOn = enable;
}

bool CPolySynth::SetLfo(int shape, double speed, int attack, int vibrato, int tremolo, int wahWah,
                        bool enable) {
  if (!IsLfoShape(shape)) shape = m_LfoShape;
  if (shape != m_LfoShape) {
    // Built outside the lock, exchanged under it, the old one freed after.
    std::unique_ptr<CLfo> lfo(new (std::nothrow) CLfo(m_SampleRate, LFO_TABLE_LENGTH, shape, true));
    if (!lfo || !lfo->Valid()) return false;
    CLockGuard lock(g_AudioLock);
    m_Lfo.swap(lfo);
  }
  m_LfoOn = enable;
  m_LfoShape = shape;
  m_LfoSpeed = static_cast<float>(ClampFinite(speed, 0.0, 1e6));
  m_LfoAttack = std::clamp(attack, 0, MAX_LEVEL);
  m_Vibrato = std::clamp(vibrato, 0, MAX_LEVEL);
  m_Tremolo = std::clamp(tremolo, 0, MAX_LEVEL);
  m_WahWah = std::clamp(wahWah, 0, MAX_LEVEL);
  SetParam(38, enable ? 1.0 : 0.0);
  SetParam(33, m_LfoSpeed);
  SetParam(34, m_LfoAttack);
  SetParam(36, m_Vibrato);
  SetParam(35, m_Tremolo);
  SetParam(37, m_WahWah);
  SetRadioGroup(39, 43, shape == LFO_RANDOM ? 42 : 38 + shape);
  return true;
}

void CPolySynth::SetCutoff(int cutoff) {
  m_Cutoff = std::clamp(cutoff, 0, MAX_CUTOFF);
  SetParam(30, m_Cutoff);
}

void CPolySynth::SetResonance(int resonance) {
  m_Resonance = std::clamp(resonance, 0, MAX_RESONANCE);
  SetParam(31, m_Resonance);
}

void CPolySynth::SetPortamento(int blocks) {
  m_Portamento = std::clamp(blocks, 0, MAX_PORTAMENTO);
  SetParam(81, m_Portamento);
}

// ---------------------------------------------------------------- patch body

bool CPolySynth::ReadPatch(FILE* file, SynthPatch* patch) {
  if (!ReadSynthPatch(file, patch)) return false;
  ClampSynthPatch(patch);
  return true;
}

void CPolySynth::ApplyPatch(const SynthPatch& p) {
  CLockGuard lock(g_AudioLock);
  for (int k = 0; k < OSC_COUNT; ++k) SetWaveform(k, p.wave[k]);
  for (int k = 0; k < OSC_COUNT; ++k) SetOscTranspose(k, p.transpose[k]);
  SetLevels(p.level[0], p.level[1], p.noise);
  m_Level[FM_SLOT] = p.level[FM_SLOT];
  SetParam(80, p.level[FM_SLOT]);
  SetPolyMode(p.mono ? 0 : 1);
  SetCutoff(p.cutoff);
  SetResonance(p.resonance);
  SetAmpEnvelope(p.ampEnv[0], p.ampEnv[1], p.ampEnv[2], p.ampEnv[3], p.ampEnvOn != 0);
  SetFilterEnvelope(p.filterEnv[0], p.filterEnv[1], p.filterEnv[2], p.filterEnv[3],
                    p.filterOn != 0);
  SetLfo(p.lfoShape, p.lfoSpeed, p.lfoAttack, p.vibrato, p.tremolo, p.wahWah, p.lfoOn != 0);
  SetPortamento(p.portamento);
  m_PitchBend = p.pitchBend;
  m_BendRange = p.bendRange;
  SetParam(82, p.bendRange);
}

SynthPatch CPolySynth::CurrentPatch() {
  SynthPatch p;
  for (int k = 0; k < OSC_COUNT; ++k) {
    p.wave[k] = m_Wave[k];
    p.transpose[k] = m_Transpose[k];
    p.level[k] = m_Level[k];
  }
  p.noise = m_Noise;
  p.mono = m_Mono ? 1 : 0;
  p.filterOn = m_FilterOn ? 1 : 0;
  p.ampEnvOn = m_AmpEnvOn ? 1 : 0;
  p.lfoOn = m_LfoOn ? 1 : 0;
  for (int i = 0; i < 4; ++i) {
    p.ampEnv[i] = m_AmpEnv[i];
    p.filterEnv[i] = m_FilterEnv[i];
  }
  p.lfoSpeed = m_LfoSpeed;
  p.vibrato = m_Vibrato;
  p.tremolo = m_Tremolo;
  p.wahWah = m_WahWah;
  p.lfoAttack = m_LfoAttack;
  p.lfoShape = m_LfoShape;
  p.resonance = m_Resonance;
  p.cutoff = m_Cutoff;
  p.pitchBend = m_PitchBend;
  p.portamento = m_Portamento;
  p.bendRange = m_BendRange;
  return p;
}

bool CPolySynth::Load(FILE* file) {
  // Read and checked before anything changes: a short body leaves the
  // instrument as it was.
  SynthPatch patch;
  if (!ReadPatch(file, &patch)) return false;
  ApplyPatch(patch);
  return true;
}

bool CPolySynth::Save(FILE* file) { return WriteSynthPatch(file, CurrentPatch()); }

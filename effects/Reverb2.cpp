#include "effects/Reverb2.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "audio/AudioLock.h"
#include "effects/EffectMath.h"
#include "effects/EffectPage.h"
#include "platform/BinaryFile.h"
#include "ui/Widget.h"

namespace {
constexpr int PARAM_DECAY = 1;
constexpr int PARAM_SIZE = 2;
constexpr int PARAM_BRIGHTNESS = 3;
constexpr int COMBS = 6;
constexpr float MIN_DECAY = 1.0f, MAX_DECAY = 32.0f;
constexpr float MIN_SIZE = 0.1f, MAX_SIZE = 17.0f;
constexpr float MIN_BRIGHTNESS = 0.0f, MAX_BRIGHTNESS = 64.0f;
constexpr float ALLPASS_TIME = 0.006f;  // seconds before scaling by the size
constexpr float COMB_TIMES[COMBS] = {0.005f, 0.0068f, 0.0056f, 0.0072f, 0.0061f, 0.0078f};
// Damping of the combs when no brightness is set.
constexpr float FIXED_DAMPING[COMBS] = {0.24f, 0.26f, 0.28f, 0.29f, 0.30f, 0.32f};
constexpr float ALLPASS_GAIN = 0.71f;
constexpr double COMB_MIX = 0.7;
constexpr double SAMPLE_TO_FLOAT = 1.0 / 32768.0;
}  // namespace

struct CReverb2Line {
  float time = 0.0f;  // seconds
  float gain = 0.0f;
  float squaredGain = 0.0f;  // all-pass only
  std::vector<float> buffer;
  int length = 1;
  int position = -1;

  void Build(float seconds, int rate) {
    time = seconds;
    length = static_cast<int>(static_cast<double>(static_cast<float>(rate) * seconds) + 0.5);
    if (length < 1) length = 1;  // a line always holds at least one sample
    buffer.assign(static_cast<size_t>(length), 0.0f);
  }
  // Steps to the next cell and returns what it held.
  float& Next() {
    if (++position >= length) position = 0;
    return buffer[position];
  }
};

struct CReverb2Network {
  float coefficient[COMBS] = {};
  float state[COMBS] = {};
  CReverb2Line comb[COMBS];
  CReverb2Line allpass;
};

CReverb2::CReverb2()
    : m_Page{EffectFrame("Reverb 2"),
             EffectKnob(PARAM_DECAY, "Decay", PARAM_INTEGER, 32, 45, MIN_DECAY, MAX_DECAY, DEFAULT_DECAY),
             EffectKnob(PARAM_SIZE, "Size", 0, 96, 45, MIN_SIZE, MAX_SIZE, DEFAULT_SIZE),
             EffectKnob(PARAM_BRIGHTNESS, "Brightness", 0, 160, 45, MIN_BRIGHTNESS, MAX_BRIGHTNESS,
                        DEFAULT_BRIGHTNESS)} {
  m_Name = "Reverb 2";
}

CReverb2::~CReverb2() { delete m_Network; }

bool CReverb2::GetPage(ParamDesc** first, int* count) {
  *first = m_Page;
  *count = PAGE_SIZE;
  return true;
}

bool CReverb2::SetSampleRate(int rate) {
  m_SampleRate = rate;
  Rebuild(m_Decay, m_Brightness, m_Size, rate);
  return true;
}

namespace {
constexpr double kThousandths = 1000.0;
// Older songs store Reverb 2 with an empty body: the next byte is then a
// slot's effect type or a chunk's tag, both far below this mark, which
// begins every body written now.
constexpr int kBodyMark = 0xB2;

int32_t ToThousandths(float value) { return static_cast<int32_t>(std::lround(static_cast<double>(value) * kThousandths)); }
float FromThousandths(int32_t value) { return static_cast<float>(static_cast<double>(value) / kThousandths); }
}  // namespace

bool CReverb2::Load(FILE* file) {
  int32_t decay = ToThousandths(m_Decay), size = ToThousandths(m_Size), brightness = ToThousandths(m_Brightness);
  const int mark = std::fgetc(file);
  if (mark != kBodyMark) {
    if (mark != EOF) std::ungetc(mark, file);  // an empty body: the defaults stay
    return true;
  }
  // A short body keeps the values it could not read.
  ReadI32(file, &decay) && ReadI32(file, &size) && ReadI32(file, &brightness);
  Rebuild(FromThousandths(decay), FromThousandths(brightness), FromThousandths(size), m_BuiltRate);
  return true;
}

bool CReverb2::Save(FILE* file) {
  bool ok = WriteU8(file, static_cast<uint8_t>(kBodyMark));
  ok = WriteI32(file, ToThousandths(m_Decay)) && ok;
  ok = WriteI32(file, ToThousandths(m_Size)) && ok;
  ok = WriteI32(file, ToThousandths(m_Brightness)) && ok;
  return ok;
}

void CReverb2::Rebuild(float decay, float brightness, float size, int rate) {
  decay = static_cast<float>(ClampReal(decay, MIN_DECAY, MAX_DECAY, DEFAULT_DECAY));
  brightness = static_cast<float>(ClampReal(brightness, MIN_BRIGHTNESS, MAX_BRIGHTNESS, DEFAULT_BRIGHTNESS));
  size = static_cast<float>(ClampReal(size, MIN_SIZE, MAX_SIZE, DEFAULT_SIZE));
  m_Decay = decay;
  m_Brightness = brightness;
  m_Size = size;
  SetParamValue(m_Page[PARAM_DECAY], decay);
  SetParamValue(m_Page[PARAM_SIZE], size);
  SetParamValue(m_Page[PARAM_BRIGHTNESS], brightness);
  m_BuiltRate = rate;

  std::unique_ptr<CReverb2Network> network;
  try {
    network.reset(new CReverb2Network);
    network->allpass.Build(static_cast<float>(static_cast<double>(ALLPASS_TIME) * size), rate);
    for (int i = 0; i < COMBS; ++i)
      network->comb[i].Build(static_cast<float>(static_cast<double>(COMB_TIMES[i]) * size), rate);
  } catch (const std::bad_alloc&) {
    network.reset();  // without a network the input passes through unchanged
  }
  if (network) {
    network->allpass.gain = ALLPASS_GAIN;
    network->allpass.squaredGain = ALLPASS_GAIN * ALLPASS_GAIN;
    for (int i = 0; i < COMBS; ++i) {
      const double time = network->comb[i].time;
      const float level = static_cast<float>(std::pow(10.0, time * -3.0 / decay));
      float coefficient = FIXED_DAMPING[i];
      if (brightness != 0.0f) {
        const float damped = static_cast<float>(std::pow(10.0, time * -3.0 / static_cast<double>(decay * brightness)));
        coefficient = (level - damped) / (damped + level);
      }
      network->coefficient[i] = coefficient;
      network->comb[i].gain = static_cast<float>((1.0 - coefficient) * level);
    }
  }

  CReverb2Network* old;
  {
    CLockGuard lock(g_AudioLock);
    old = m_Network;
    m_Network = network.release();
  }
  delete old;
}

int CReverb2::ProcessSample(int sample) {
  CReverb2Network* net = m_Network;
  if (!net) return sample;
  const float input = static_cast<float>(static_cast<double>(sample) * SAMPLE_TO_FLOAT);
  float sum = 0.0f;
  for (int i = 0; i < COMBS; ++i) {
    float& cell = net->comb[i].Next();
    const float echo = cell;
    net->state[i] = net->state[i] * net->coefficient[i] + echo;
    cell = net->comb[i].gain * net->state[i] + input;
    sum += echo;
  }
  const float mixed = static_cast<float>(static_cast<double>(sum * (1.0f / COMBS)) * COMB_MIX);
  CReverb2Line& allpass = net->allpass;
  float& cell = allpass.Next();
  const float delayed = cell;
  cell = allpass.gain * delayed + mixed;
  const float out = static_cast<float>((1.0 - allpass.squaredGain) * delayed - allpass.gain * mixed);
  return TruncateToInt(static_cast<double>(out) * 32768.0);
}

// The block goes in stretches that end where the first of the seven lines
// wraps, so no sample tests for a wrap. Inside a stretch the combs still run
// side by side, each sample through all six in order: each comb's damping is
// a chain that waits on its previous sample, and six of them interleaved keep
// the processor busy. The arithmetic is ProcessSample's, rounded the same.
void CReverb2::ProcessBlock(int32_t* buffer, unsigned count, int amount) {
  CReverb2Network* net = m_Network;
  if (!net) {
    MixWetDry(*this, buffer, count, amount);
    return;
  }
  CReverb2Line& allpass = net->allpass;
  float state[COMBS], coefficient[COMBS], gain[COMBS];
  for (int i = 0; i < COMBS; ++i) {
    state[i] = net->state[i];
    coefficient[i] = net->coefficient[i];
    gain[i] = net->comb[i].gain;
  }
  const float allpassGain = allpass.gain;
  const double allpassDry = 1.0 - allpass.squaredGain;
  for (unsigned done = 0; done < count;) {
    // The next cell of every line and how far each can go before it wraps.
    float* cell[COMBS];
    unsigned run = count - done;
    for (int i = 0; i < COMBS; ++i) {
      CReverb2Line& line = net->comb[i];
      const int start = line.position + 1 >= line.length ? 0 : line.position + 1;
      cell[i] = line.buffer.data() + start;
      run = std::min(run, static_cast<unsigned>(line.length - start));
    }
    const int allpassStart = allpass.position + 1 >= allpass.length ? 0 : allpass.position + 1;
    float* allpassCell = allpass.buffer.data() + allpassStart;
    run = std::min(run, static_cast<unsigned>(allpass.length - allpassStart));
    int32_t* x = buffer + done;
    for (unsigned k = 0; k < run; ++k) {
      const float input = static_cast<float>(static_cast<double>(x[k]) * SAMPLE_TO_FLOAT);
      float sum = 0.0f;
      for (int i = 0; i < COMBS; ++i) {
        const float echo = cell[i][k];
        state[i] = state[i] * coefficient[i] + echo;
        cell[i][k] = gain[i] * state[i] + input;
        sum += echo;
      }
      const float mixed = static_cast<float>(static_cast<double>(sum * (1.0f / COMBS)) * COMB_MIX);
      const float delayed = allpassCell[k];
      allpassCell[k] = allpassGain * delayed + mixed;
      const float out = static_cast<float>(allpassDry * delayed - allpassGain * mixed);
      const int32_t w = TruncateToInt(static_cast<double>(out) * 32768.0);
      const int64_t wet = static_cast<int64_t>(w) * amount + static_cast<int64_t>(x[k]) * (64 - amount);
      x[k] = static_cast<int32_t>(wet >> 6);
    }
    for (int i = 0; i < COMBS; ++i) {
      CReverb2Line& line = net->comb[i];
      line.position = static_cast<int>(cell[i] - line.buffer.data()) + static_cast<int>(run) - 1;
    }
    allpass.position = allpassStart + static_cast<int>(run) - 1;
    done += run;
  }
  for (int i = 0; i < COMBS; ++i) net->state[i] = state[i];
}

bool CReverb2::HandleEvent(CWidget* widget) {
  // None of these is offered as a controller lane, and a rebuild allocates,
  // which the mixing thread that replays controller values must not do.
  if (widget->m_Flags == CONTROLLER_EVENT) return true;
  // Other ids (the engine's bar notification among them) are not ours.
  if (widget->m_Id < PARAM_DECAY || widget->m_Id > PARAM_BRIGHTNESS) return true;
  float decay = m_Decay, size = m_Size, brightness = m_Brightness;
  switch (widget->m_Id) {
    case PARAM_DECAY:
      decay = widget->m_Value;
      break;
    case PARAM_SIZE:
      size = widget->m_Value;
      break;
    case PARAM_BRIGHTNESS:
      brightness = widget->m_Value;
      break;
    default:
      return true;
  }
  Rebuild(decay, brightness, size, m_BuiltRate);
  return true;
}

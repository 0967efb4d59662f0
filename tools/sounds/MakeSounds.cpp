// Synthesizes the program's own sounds from code (no recorded sample is
// used anywhere): the metronome click resource and the default drum kit.
//
//   quavrion_sounds <repository>   writes
//     <repository>/resources/WAVE/METRONOME.wav  8-bit mono PCM, 8000 Hz, 468 samples
//     <repository>/patches/gm.drumkit            twelve pads in the kit body layout
//
// scripts/make-sounds.sh builds and runs it. The noise comes from a fixed
// seed, so every run writes the same bytes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "instruments/DrumKit.h"
#include "platform/AtomicFile.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A fixed-seed generator so that the output is the same on every run.
class Noise {
public:
  double Next() {  // -1..1
    m_State ^= m_State << 13;
    m_State ^= m_State >> 17;
    m_State ^= m_State << 5;
    return (m_State & 0xFFFFFF) / double(0x800000) - 1.0;
  }

private:
  uint32_t m_State = 0x5EED1234;
};

// One-pole high-pass, for the bright part of snares and cymbals.
class HighPass {
public:
  HighPass(double cutoff, double rate) : m_A(std::exp(-2.0 * kPi * cutoff / rate)) {}
  double Process(double x) {
    m_Low = (1.0 - m_A) * x + m_A * m_Low;
    return x - m_Low;
  }

private:
  double m_A, m_Low = 0.0;
};

// Two-pole resonant band-pass (constant peak gain).
class BandPass {
public:
  BandPass(double centre, double q, double rate) {
    double w = 2.0 * kPi * centre / rate, alpha = std::sin(w) / (2.0 * q), a0 = 1.0 + alpha;
    m_B0 = alpha / a0;
    m_A1 = -2.0 * std::cos(w) / a0;
    m_A2 = (1.0 - alpha) / a0;
  }
  double Process(double x) {
    double y = m_B0 * (x - m_X2) - m_A1 * m_Y1 - m_A2 * m_Y2;
    m_X2 = m_X1;
    m_X1 = x;
    m_Y2 = m_Y1;
    m_Y1 = y;
    return y;
  }

private:
  double m_B0, m_A1, m_A2, m_X1 = 0, m_X2 = 0, m_Y1 = 0, m_Y2 = 0;
};

using Wave = std::vector<double>;

Wave Silence(double seconds, int rate) { return Wave(static_cast<size_t>(seconds * rate), 0.0); }

// A drum skin: a sine whose pitch falls from `start` to `end` Hz, with a
// decaying amplitude and a short noisy strike.
Wave Membrane(double seconds, int rate, double start, double end, double sweep, double decay, double strike,
              Noise& noise) {
  Wave w = Silence(seconds, rate);
  double phase = 0.0;
  for (size_t i = 0; i < w.size(); ++i) {
    double t = double(i) / rate;
    double f = end + (start - end) * std::exp(-t / sweep);
    phase += 2.0 * kPi * f / rate;
    double body = std::sin(phase) * std::exp(-t / decay);
    double click = strike * noise.Next() * std::exp(-t / 0.002);
    w[i] = body + click;
  }
  return w;
}

// The inharmonic square-wave cluster of analogue cymbals and hats.
double Metal(double t, const double* partials, int count, double scale) {
  double sum = 0.0;
  for (int k = 0; k < count; ++k) sum += std::sin(2.0 * kPi * partials[k] * scale * t) >= 0.0 ? 1.0 : -1.0;
  return sum / count;
}

constexpr double kMetal[] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};

Wave Cymbal(double seconds, int rate, double scale, double decay, double noiseMix, double cutoff, Noise& noise,
            double attack = 0.0) {
  Wave w = Silence(seconds, rate);
  HighPass hp(cutoff, rate), hp2(cutoff, rate);
  for (size_t i = 0; i < w.size(); ++i) {
    double t = double(i) / rate;
    double raw = (1.0 - noiseMix) * Metal(t, kMetal, 6, scale) + noiseMix * noise.Next();
    double env = std::exp(-t / decay) * (attack > 0.0 ? std::min(1.0, t / attack) : 1.0);
    w[i] = hp2.Process(hp.Process(raw)) * env;
  }
  return w;
}

Wave Snare(int rate, double tone, double decay, double cutoff, double toneMix, Noise& noise) {
  Wave w = Silence(0.3, rate);
  HighPass hp(cutoff, rate);
  for (size_t i = 0; i < w.size(); ++i) {
    double t = double(i) / rate;
    double body = (std::sin(2.0 * kPi * tone * t) + 0.5 * std::sin(2.0 * kPi * tone * 1.83 * t)) *
                  std::exp(-t / 0.035);
    double rattle = hp.Process(noise.Next()) * std::exp(-t / decay);
    w[i] = toneMix * body + rattle;
  }
  return w;
}

// A ride with a short bright burst on the strike: the same pad also serves
// the hand clap of General MIDI, and the burst lets a clap accent read as a
// slap rather than as a plain cymbal.
Wave RideWithSlap(int rate, Noise& noise) {
  Wave w = Cymbal(1.0, rate, 2.7, 0.45, 0.3, 3000.0, noise);
  BandPass slap(1400.0, 1.5, rate);
  for (size_t i = 0; i < w.size(); ++i) {
    double t = double(i) / rate;
    w[i] = 0.6 * w[i] + 1.4 * slap.Process(noise.Next()) * std::exp(-t / 0.012);
  }
  return w;
}

// Peak-normalized 16-bit samples, with a few milliseconds of fade at the end.
std::vector<int16_t> ToPcm(const Wave& w, int rate, double peak) {
  double maximum = 1e-9;
  for (double v : w) maximum = std::max(maximum, std::fabs(v));
  size_t fade = std::min(w.size(), static_cast<size_t>(0.005 * rate));
  std::vector<int16_t> out(w.size());
  for (size_t i = 0; i < w.size(); ++i) {
    double gain = i + fade >= w.size() ? double(w.size() - i) / fade : 1.0;
    out[i] = static_cast<int16_t>(std::lround(w[i] / maximum * peak * 32767.0 * gain));
  }
  return out;
}

struct PadSound {
  const char* what;
  Wave wave;
  int rate;
  int volume;
};

void SetPad(CDrumKit& kit, int pad, const PadSound& sound) {
  std::vector<int16_t> pcm = ToPcm(sound.wave, sound.rate, 0.7);
  CSample& s = kit.m_PadSample[pad];
  s.CreateSilent(static_cast<unsigned>(pcm.size()));
  std::copy(pcm.begin(), pcm.end(), s.m_Data);
  s.m_Rate = sound.rate;
  s.m_RootFreq = 440;  // plays at its own rate at pitch 0
  kit.m_PadVolume[pad] = static_cast<uint8_t>(sound.volume);
  kit.m_PadPitch[pad] = 0;
}

bool WriteKit(const std::string& path) {
  // Pads are pitch classes, pad = (note + 3) mod 12, so the General MIDI
  // drum notes share pads an octave apart. Each pad gets the sound of the
  // note a drum part most relies on:
  //   pad 0 A   45 low tom            (57 crash 2 shares it)
  //   pad 1 A#  46 open hi-hat
  //   pad 2 B   35 acoustic bass drum (47 low-mid tom, 59 ride 2 share it)
  //   pad 3 C   36 bass drum          (48 hi-mid tom shares it)
  //   pad 4 C#  49 crash              (37 side stick shares it)
  //   pad 5 D   38 snare              (50 high tom shares it)
  //   pad 6 D#  51 ride, 39 hand clap (a ride with a slap on its strike)
  //   pad 7 E   40 electric snare     (52 Chinese cymbal shares it)
  //   pad 8 F   41 low floor tom      (53 ride bell shares it)
  //   pad 9 F#  42 closed hi-hat      (54 tambourine shares it)
  //   pad 10 G  43 high floor tom     (55 splash shares it)
  //   pad 11 G# 44 pedal hi-hat       (56 cowbell shares it)
  // Volumes balance the pads and leave headroom: General MIDI drum parts
  // are mostly played at velocities near 100-127, and the gain is
  // volume x velocity / 64.
  constexpr int kLow = 22050;   // drums whose energy is all low
  constexpr int kHigh = 44100;  // hats and cymbals
  Noise noise;
  CDrumKit kit;
  const PadSound pads[CDrumKit::PAD_COUNT] = {
      {"low tom", Membrane(0.5, kLow, 190.0, 115.0, 0.05, 0.16, 0.25, noise), kLow, 34},
      {"open hi-hat", Cymbal(0.6, kHigh, 8.0, 0.22, 0.45, 6000.0, noise), kHigh, 20},
      {"acoustic bass drum", Membrane(0.5, kLow, 120.0, 42.0, 0.04, 0.22, 0.15, noise), kLow, 40},
      {"bass drum", Membrane(0.4, kLow, 160.0, 52.0, 0.03, 0.15, 0.35, noise), kLow, 40},
      {"crash", Cymbal(1.5, kHigh, 4.5, 0.55, 0.6, 4000.0, noise, 0.002), kHigh, 24},
      {"snare", Snare(kHigh, 185.0, 0.09, 1500.0, 0.8, noise), kHigh, 36},
      {"ride", RideWithSlap(kHigh, noise), kHigh, 20},
      {"electric snare", Snare(kHigh, 230.0, 0.06, 2500.0, 0.5, noise), kHigh, 34},
      {"low floor tom", Membrane(0.6, kLow, 130.0, 80.0, 0.06, 0.2, 0.25, noise), kLow, 35},
      {"closed hi-hat", Cymbal(0.1, kHigh, 8.0, 0.025, 0.45, 7000.0, noise), kHigh, 20},
      {"high floor tom", Membrane(0.55, kLow, 160.0, 97.0, 0.055, 0.18, 0.25, noise), kLow, 34},
      {"pedal hi-hat", Cymbal(0.12, kHigh, 7.0, 0.03, 0.35, 5000.0, noise, 0.004), kHigh, 18},
  };
  for (int pad = 0; pad < CDrumKit::PAD_COUNT; ++pad) SetPad(kit, pad, pads[pad]);
  return kit.SavePatchFile(path.c_str());
}

void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// A woodblock-like tick: two inharmonic partials with a fast decay.
bool WriteClick(const std::string& path) {
  constexpr int kRate = 8000;
  constexpr int kLength = 468;
  std::vector<uint8_t> data(kLength);
  for (int i = 0; i < kLength; ++i) {
    double t = double(i) / kRate;
    double attack = std::min(1.0, t / 0.0004);
    double v = attack * (0.75 * std::sin(2.0 * kPi * 1750.0 * t) * std::exp(-t / 0.009) +
                         0.25 * std::sin(2.0 * kPi * 2730.0 * t) * std::exp(-t / 0.005));
    data[i] = static_cast<uint8_t>(std::lround(128.0 + 112.0 * v));
  }
  std::vector<uint8_t> b;
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  Put32(b, 36 + kLength);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(b, 16);
  Put16(b, 1);  // PCM
  Put16(b, 1);  // mono
  Put32(b, kRate);
  Put32(b, kRate);
  Put16(b, 1);
  Put16(b, 8);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  Put32(b, kLength);
  b.insert(b.end(), data.begin(), data.end());
  CAtomicFile output;
  FILE* file = output.Open(path);
  if (!file || fwrite(b.data(), 1, b.size(), file) != b.size()) return false;
  return output.Commit();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s <repository>\n", argv[0]);
    return 2;
  }
  std::string root = argv[1];
  if (!WriteClick(root + "/resources/WAVE/METRONOME.wav")) {
    fprintf(stderr, "cannot write %s/resources/WAVE/METRONOME.wav\n", root.c_str());
    return 1;
  }
  if (!WriteKit(root + "/patches/gm.drumkit")) {
    fprintf(stderr, "cannot write %s/patches/gm.drumkit\n", root.c_str());
    return 1;
  }
  return 0;
}

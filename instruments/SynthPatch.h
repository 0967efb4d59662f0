#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

// The synthesizer's patch body as stored in ".poly" files and song files,
// field by field, little-endian, 159 bytes.
struct SynthPatch {
  uint8_t wave[3];       // OSC1, OSC2, FM: 0 none, 1 sine, 2 square, 3 saw, 4 triangle
  double transpose[3];   // semitones
  int32_t noise;         // 0..64
  int32_t level[3];      // 0..64
  uint8_t mono, filterOn, ampEnvOn, lfoOn;
  double ampEnv[4];      // attack s, decay s, sustain 0..1, release s
  double filterEnv[4];
  float lfoSpeed;        // Hz
  int32_t vibrato, tremolo, wahWah, lfoAttack;  // 0..64
  int32_t lfoShape;      // 1, 2, 3 or 6
  int32_t resonance;     // 0..256
  int32_t cutoff;        // 0..32768
  double pitchBend;
  int32_t portamento;    // blocks
  int32_t bendRange;     // 1..12
};

constexpr size_t SYNTH_PATCH_BYTES = 159;

// False when the file ends before the whole body was read.
bool ReadSynthPatch(FILE* file, SynthPatch* patch);
bool WriteSynthPatch(FILE* file, const SynthPatch& patch);

// Brings every field into what the synthesizer can play: a resonance outside
// 0..256 becomes 128 and a cutoff outside 0..32768 becomes 16384; the other
// fields are held to their page ranges, NaN becomes the range's low end.
void ClampSynthPatch(SynthPatch* patch);

// Ranges shared by the patch clamp and the synthesizer's setters.
constexpr double MAX_STAGE_SECONDS = 10.0;
constexpr double MAX_TRANSPOSE = 48.0;  // octave 3, semitone 11, detune 1
constexpr int MAX_LEVEL = 64;
constexpr int MAX_RESONANCE = 256;
constexpr int MAX_CUTOFF = 32768;
constexpr int MAX_PORTAMENTO = 255;
constexpr int MIN_BEND_RANGE = 1;
constexpr int MAX_BEND_RANGE = 12;
constexpr int MAX_WAVE = 4;

double ClampFinite(double value, double low, double high);
bool IsLfoShape(int shape);

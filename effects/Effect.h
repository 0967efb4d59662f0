#pragma once
#include <cstdint>
#include <cstdio>

#include "ui/PageOwner.h"

// Effect type codes; 0 is an empty slot.
constexpr int EFFECT_NONE = 0;
constexpr int EFFECT_DELAY = 1;
constexpr int EFFECT_REVERB = 2;
constexpr int EFFECT_CHORUS = 3;
constexpr int EFFECT_DISTORTION = 4;
constexpr int EFFECT_PHASER = 5;
constexpr int EFFECT_FILTER = 6;
constexpr int EFFECT_REVERB2 = 7;
constexpr int EFFECT_GAPPER = 8;

// Root of the insert effects. An effect works in place on a channel's block
// of 32-bit samples before the strip applies level and pan.
class CEffect : public CPageOwner {
public:
  bool HandleEvent(CWidget* widget) override {
    (void)widget;
    return true;
  }
  // Leaves both outputs untouched; callers set the count to 0 first.
  bool GetPage(ParamDesc** first, int* count) override {
    (void)first;
    (void)count;
    return true;
  }
  void BindWidget(CWidgetList* list, CWidget* widget) override {
    (void)list;
    (void)widget;
  }
  // Allocates and clears the sample buffers; false when they cannot be had.
  virtual bool SetSampleRate(int rate) {
    m_SampleRate = rate;
    return true;
  }
  // One input sample in, the wet signal out.
  virtual int ProcessSample(int sample) {
    (void)sample;
    return 0;
  }
  // Mixes wet and dry over the block with amount 0..64 (64 = fully wet).
  virtual void ProcessBlock(int32_t* buffer, unsigned count, int amount) {
    (void)buffer;
    (void)count;
    (void)amount;
  }
  virtual bool Load(FILE* file) {
    (void)file;
    return true;
  }
  virtual bool Save(FILE* file) {
    (void)file;
    return true;
  }
  // True when ProcessBlock uses state that other effects also use; see
  // CInstrument::SharesState.
  virtual bool SharesState() const { return false; }

  int m_SampleRate = 44100;
};

// The block rule every effect type shares: each sample x becomes
// (w x amount + x x (64 - amount)) >> 6 with w = ProcessSample(x).
template <typename Effect>
inline void MixWetDry(Effect& effect, int32_t* buffer, unsigned count, int amount) {
  for (unsigned i = 0; i < count; ++i) {
    int32_t x = buffer[i];
    int32_t w = effect.Effect::ProcessSample(x);
    // 64-bit products: the block is not clipped yet, so 32 bits could overflow.
    int64_t mixed = static_cast<int64_t>(w) * amount + static_cast<int64_t>(x) * (64 - amount);
    buffer[i] = static_cast<int32_t>(mixed >> 6);
  }
}

// Creates the effect of a type code 1..8 with its defaults and no buffers
// (SetSampleRate allocates them); any other code creates nothing.
CEffect* CreateEffect(int type);
